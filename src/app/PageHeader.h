#pragma once

#include <QWidget>

class QLabel;

namespace lumora {

struct AppContext;

// A page's top bar: a back button while the router can go back, and the title.
class PageHeader : public QWidget {
    Q_OBJECT
public:
    PageHeader(const QString &title, AppContext &context, QWidget *parent = nullptr);
    void setTitle(const QString &title);

private:
    QLabel *m_title;
};

} // namespace lumora
