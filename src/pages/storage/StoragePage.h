#pragma once

#include "pages/storage/StoragePageState.h"

#include <QVariantAnimation>
#include <QWidget>

class QBoxLayout;
class QLabel;

namespace lumora {

struct AppContext;

// The storage chart: the three shares as a pie with a hole, the highlighted
// section drawn larger; it reports what the pointer is over.
class StorageChart : public QWidget {
    Q_OBJECT
public:
    explicit StorageChart(StoragePageState &state, QWidget *parent = nullptr);

    // The section under `point`, -1 for none.
    int sectionAt(const QPointF &point) const;
    static constexpr double kHoleRadius = 40;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void follow();
    // A fifth of the width, as far as the height leaves room for it.
    double baseRadius() const;
    // The shares as drawn (animated towards the state's).
    QList<double> shownShares() const;

    StoragePageState &m_state;
    QList<double> m_from, m_to;
    QVariantAnimation m_anim;
};

// "/settings/storage": the chart with its legend and the three cards, side by
// side in landscape.
class StoragePage : public QWidget {
    Q_OBJECT
public:
    StoragePage(AppContext &context, StoragePageState::Services services, QWidget *parent = nullptr);

    StoragePageState &state() { return m_state; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void redraw();
    void relayout();

    AppContext &m_context;
    StoragePageState m_state;
    QBoxLayout *m_columns;
    QWidget *m_chartBlock;
    StorageChart *m_chart;
    QWidget *m_cards;
    QList<QLabel *> m_sizes;
};

} // namespace lumora
