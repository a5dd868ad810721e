#pragma once

#include <QWidget>

#include <functional>

namespace lumora {

// The "LRC" button of the lyric panel: a bordered label that lights up under the pointer.
class LrcButton : public QWidget {
    Q_OBJECT
public:
    explicit LrcButton(std::function<void()> onTap, QWidget *parent = nullptr);
    bool hovered() const { return m_hovered; }
    QSize sizeHint() const override { return {40, 24}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onTap;
    bool m_hovered = false;
};

} // namespace lumora
