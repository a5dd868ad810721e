#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace lumora {

// What one row of a settings page shows and what its input does. Page
// logic builds these without a window; the view only draws them and calls
// the handlers, so tests drive a page through its model.
struct SettingsTile {
    enum class Kind { toggle, navigation, simple, field, slider, colours, stepper, text };
    Kind kind = Kind::simple;
    QString key; // stable name of the row (tests, focus kept across rebuilds)
    QString title;
    QString description;
    QString trailing;
    bool enabled = true;
    bool chevron = false;
    bool checkMark = false;
    std::optional<quint32> trailingColour; // a small square after the trailing text
    std::function<void()> onTap;

    // toggle
    bool checked = false;
    std::function<void(bool)> onToggle;

    // field
    QString text;
    QString hint;
    bool masked = false;
    bool digitsOnly = false;
    QString suffix;
    std::function<void(const QString &)> onEdited;

    // slider
    double value = 0, minimum = 0, maximum = 1, step = 0.01;
    int decimals = 2;
    std::function<void(double)> onSlide;
    std::function<void()> onSlideEnd;

    // colours
    QList<quint32> colours;
    std::optional<quint32> currentColour;
    std::function<void(quint32)> onColour;

    // stepper ("−  n  +"); an unset handler is a disabled button
    int number = 0;
    std::function<void()> onDecrease;
    std::function<void()> onIncrease;

    // links in the description: each tap calls its handler
    struct Link {
        QString text;
        std::function<void()> onTap;
    };
    QList<Link> links;

    // The row kinds the pages use most.
    static SettingsTile toggle(const QString &key, const QString &title, bool on, std::function<void(bool)> change)
    {
        SettingsTile t;
        t.kind = Kind::toggle;
        t.key = key;
        t.title = title;
        t.checked = on;
        t.onToggle = std::move(change);
        return t;
    }
    // A tile with a trailing text (may be empty) and a chevron.
    static SettingsTile navigation(const QString &key, const QString &title, const QString &trailing,
                                   std::function<void()> tap, bool withChevron = true)
    {
        SettingsTile t;
        t.kind = Kind::navigation;
        t.key = key;
        t.title = title;
        t.trailing = trailing;
        t.chevron = withChevron;
        t.onTap = std::move(tap);
        return t;
    }
    // One option of a list: the current one carries the check mark.
    static SettingsTile choice(const QString &key, const QString &title, bool current, std::function<void()> tap)
    {
        SettingsTile t;
        t.kind = Kind::simple;
        t.key = key;
        t.title = title;
        t.checkMark = current;
        t.onTap = std::move(tap);
        return t;
    }
    static SettingsTile field(const QString &key, const QString &title, const QString &text, const QString &hint,
                              std::function<void(const QString &)> edited)
    {
        SettingsTile t;
        t.kind = Kind::field;
        t.key = key;
        t.title = title;
        t.text = text;
        t.hint = hint;
        t.onEdited = std::move(edited);
        return t;
    }
};

struct SettingsSection {
    QString title;
    QString actionText; // a text button at the header's end
    std::function<void()> onAction;
    QList<SettingsTile> tiles;
};

struct SettingsAction {
    QString text;
    std::function<void()> onTap;
    QString key;
};

struct SettingsPageModel {
    QString title;
    QList<SettingsAction> actions;
    QList<SettingsSection> sections;
    // Lets a title tap be counted (the feedback page's "类型").
    std::function<void(const QString &sectionTitle)> onSectionTitleTap;

    const SettingsTile *tile(const QString &key) const
    {
        for (const SettingsSection &s : sections)
            for (const SettingsTile &t : s.tiles)
                if (t.key == key)
                    return &t;
        return nullptr;
    }
    const SettingsSection *section(const QString &title) const
    {
        for (const SettingsSection &s : sections)
            if (s.title == title)
                return &s;
        return nullptr;
    }
    const SettingsAction *action(const QString &key) const
    {
        for (const SettingsAction &a : actions)
            if (a.key == key)
                return &a;
        return nullptr;
    }
    int tileCount() const
    {
        int n = 0;
        for (const SettingsSection &s : sections)
            n += int(s.tiles.size());
        return n;
    }
};

} // namespace lumora
