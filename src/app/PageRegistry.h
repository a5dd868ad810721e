#pragma once

#include "app/Location.h"

#include <QHash>
#include <QWidget>

#include <functional>

namespace lumora {

struct AppContext;

// Builders of the pages by route path. Areas above the app (pages, settings)
// register theirs; a route without a builder shows its title.
class PageRegistry {
public:
    using Builder = std::function<QWidget *(const Location &, AppContext &)>;

    void add(const QString &path, Builder builder) { m_builders.insert(path, std::move(builder)); }
    bool has(const QString &path) const { return m_builders.contains(path); }
    QWidget *build(const Location &location, AppContext &context) const;

private:
    QHash<QString, Builder> m_builders;
};

// The stand-in page of a route whose page is built later: its title on the page background.
QWidget *makePlaceholderPage(const Location &location, AppContext &context);

} // namespace lumora
