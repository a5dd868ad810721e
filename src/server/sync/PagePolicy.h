#pragma once

#include <QList>
#include <QString>

#include <QtGlobal>

namespace lumora {

// How the next pages of a list are asked: rows per page, pages at once.
struct PagePlan {
    int pageSize = 0;
    int inFlight = 1;
    bool operator==(const PagePlan &) const = default;
};

// Learns from the first pages of a list how its server likes to be paged,
// instead of assuming: servers differ in whether they cap a page and in
// whether they serve requests side by side or one at a time.
//
//  1. One large page alone. All rows asked for: the server has no cap at
//     that size. Fewer: either the list ends there or the server capped
//     the page; the next page (alone again) tells which. A server that
//     capped is then paged at its cap.
//  2. Then a batch of pages at once; its time per row against that of the
//     pages alone decides: side by side when clearly faster per row,
//     otherwise one at a time.
//
// The policy only counts; the caller sends what next() says, in that order
// from the next offset, and reports each batch to observe(). Timings are
// the wall time of a batch, from sending its first page to the last answer.
class PagePolicy {
public:
    // The largest page asked: its reply is read and mapped in one turn of
    // the event loop, which it must not hold for long.
    static constexpr int largePage = 2500;
    // Pages at once when the server serves them side by side.
    static constexpr int parallelPages = 4;
    // Side by side is chosen only when it takes at most this share of the
    // time per row of one at a time: a loaded machine's noise must not
    // pick it for a server that serves one request at a time.
    static constexpr double parallelShare = 0.8;

    explicit PagePolicy(int largest = largePage, int batch = parallelPages)
        : m_largest(largest), m_batch(batch)
    {
    }

    // The pages to send next (their count is inFlight).
    PagePlan next() const;
    // What the batch sent by next() answered: rows per page in request
    // order, and the batch's wall time. False when the list has ended.
    bool observe(const QList<int> &rowsPerPage, qint64 micros);

    // The plan is learnt; next() no longer changes.
    bool settled() const { return m_stage == Stage::settled; }
    // The server answered fewer rows than asked while more followed.
    bool capped() const { return m_capped; }
    // "2500 rows, 1 at a time (no cap)" and the like, for logs and the benchmark.
    QString describe() const;

private:
    enum class Stage { sizing, confirmingCap, racing, settled };

    int m_largest;
    int m_batch;
    Stage m_stage = Stage::sizing;
    int m_pageSize = 0;
    int m_inFlight = 1;
    bool m_capped = false;
    // Rows and time of the pages asked alone.
    qint64 m_aloneRows = 0;
    qint64 m_aloneMicros = 0;
};

} // namespace lumora
