#include "server/sync/PagePolicy.h"

#include <algorithm>
#include <numeric>

namespace lumora {

PagePlan PagePolicy::next() const
{
    switch (m_stage) {
    case Stage::sizing:
    case Stage::confirmingCap: return {m_largest, 1};
    case Stage::racing: return {m_pageSize, m_batch};
    case Stage::settled: break;
    }
    return {m_pageSize, m_inFlight};
}

bool PagePolicy::observe(const QList<int> &rowsPerPage, qint64 micros)
{
    const qint64 rows = std::accumulate(rowsPerPage.cbegin(), rowsPerPage.cend(), qint64(0));
    const int first = rowsPerPage.isEmpty() ? 0 : rowsPerPage.first();
    switch (m_stage) {
    case Stage::sizing:
        if (first <= 0)
            return false; // an empty list
        m_aloneRows += first;
        m_aloneMicros += micros;
        m_pageSize = first;
        // A short page is the end of the list or the server's cap: the
        // next page, asked alone at the same size, tells which.
        m_stage = first >= m_largest ? Stage::racing : Stage::confirmingCap;
        return true;
    case Stage::confirmingCap:
        if (first <= 0)
            return false; // the short page was the end
        m_aloneRows += first;
        m_aloneMicros += micros;
        // More rows behind a short page: the server capped it. A second
        // page larger than the first is a server that cut the first only.
        m_capped = first <= m_pageSize;
        if (!m_capped)
            m_pageSize = std::min(first, m_largest);
        m_stage = Stage::racing;
        return first >= m_pageSize;
    case Stage::racing: {
        m_stage = Stage::settled;
        m_inFlight = 1;
        // Fewer than two pages answered: nothing ran side by side, and
        // one at a time is the safe guess.
        const auto answered = std::count_if(rowsPerPage.cbegin(), rowsPerPage.cend(), [](int n) { return n > 0; });
        if (answered >= 2 && m_aloneRows > 0 && micros > 0) {
            const double alone = double(m_aloneMicros) / double(m_aloneRows);
            const double together = double(micros) / double(rows);
            if (together <= alone * parallelShare)
                m_inFlight = m_batch;
        }
        break;
    }
    case Stage::settled: break;
    }
    // The list goes on while every page came back whole.
    return rows > 0 && std::all_of(rowsPerPage.cbegin(), rowsPerPage.cend(), [this](int n) { return n >= m_pageSize; });
}

QString PagePolicy::describe() const
{
    if (m_pageSize == 0)
        return QStringLiteral("not learnt (empty list)");
    const PagePlan plan = next();
    return QStringLiteral("%1 rows, %2 at a time (%3)%4")
        .arg(plan.pageSize)
        .arg(plan.inFlight)
        .arg(m_capped ? QStringLiteral("the server's cap") : QStringLiteral("no cap seen"))
        .arg(settled() ? QString() : QStringLiteral(", still learning"));
}

} // namespace lumora
