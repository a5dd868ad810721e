#pragma once

#include <QWidget>

namespace lumora {

struct AppContext;

// The home page's search bar: the search icon and "搜索" / "Search" on a
// light fill; a tap opens "/search".
class HomeSearchButton : public QWidget {
    Q_OBJECT
public:
    explicit HomeSearchButton(AppContext &context, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {240, 38}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    AppContext &m_context;
};

} // namespace lumora
