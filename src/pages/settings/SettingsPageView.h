#pragma once

#include "pages/settings/SettingsModel.h"

#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace lumora {

struct AppContext;

// Draws a settings page model: the title bar with its actions and the
// sections of rows. `rebuild` builds the model again and redraws, keeping
// the scroll position and the focused field (so typing goes on).
class SettingsPageView : public QWidget {
    Q_OBJECT
public:
    using Build = std::function<SettingsPageModel()>;
    // `context`: for the back button of the title bar; may be null.
    SettingsPageView(AppContext *context, Build build, int bottomSpace, QWidget *parent = nullptr);

    void rebuild();
    // rebuild on the next turn of the loop: a handler may run inside the
    // very widget a rebuild deletes. Several requests make one rebuild.
    void scheduleRebuild();
    const SettingsPageModel &model() const { return m_model; }
    // A widget put above the sections (the lyric-style preview in portrait).
    void setLeading(QWidget *widget);
    // The field or switch widget of a row, for tests.
    QWidget *rowWidget(const QString &key) const;

private:
    QWidget *buildRow(const SettingsTile &tile, QWidget *parent);
    QWidget *buildSection(const SettingsSection &section, QWidget *parent);

    AppContext *m_context;
    Build m_build;
    int m_bottomSpace;
    SettingsPageModel m_model;
    QWidget *m_header = nullptr;
    QVBoxLayout *m_outer;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_leading = nullptr;
    bool m_rebuildPending = false;
};

// A dialog's content in the app's dialog frame: the title as its header, the
// body below, `height` high (landscape: 40 % of the width).
QWidget *framedDialog(const QString &title, QWidget *body, int height);

// A rounded on/off switch.
class ToggleSwitch : public QWidget {
    Q_OBJECT
public:
    explicit ToggleSwitch(bool on, QWidget *parent = nullptr);
    bool isOn() const { return m_on; }
    void setOn(bool on);
    QSize sizeHint() const override { return {44, 24}; }

Q_SIGNALS:
    void toggled(bool on);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    bool m_on;
};

} // namespace lumora
