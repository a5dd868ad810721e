#pragma once

#include "app/AppBus.h"
#include "app/AppEvents.h"
#include "app/DialogHost.h"
#include "app/NoticeState.h"
#include "core/EventBus.h"
#include "pages/settings/SettingsDeps.h"
#include "playback/PlayTracker.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/SettingsFixture.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

#include <memory>

namespace lumora::test {

// The settings pages' world without a window: a real settings store in a
// temporary folder, the fake clock, the dialog host and notices, and what
// the pages asked for (choice lists, dialogs, routes, links).
struct SettingsRig {
    FakeClock clock;
    SettingsFixture store{clock};
    EventBus bus;
    DialogHost dialogs{clock};
    NoticeState notices{clock};
    LogCapture log;
    QList<OptionChoice> choices;
    QList<QWidget *> shown;
    QStringList routes;
    QStringList links;
    int settingsEvents = 0;
    int volumeEvents = 0;
    QObject eventContext;

    SettingsRig()
    {
        onEvent<SettingsChangedEvent>(bus, &eventContext, [this](const SettingsChangedEvent &) { ++settingsEvents; });
        onEvent<VolumeChangedEvent>(bus, &eventContext, [this](const VolumeChangedEvent &) { ++volumeEvents; });
    }
    ~SettingsRig() { qDeleteAll(shown); }

    SettingsStore &settings() { return store.settings(); }
    SettingsDeps deps()
    {
        SettingsDeps d{store.settings(), bus, clock, dialogs, notices};
        d.pushRoute = [this](const QString &r) { routes.append(r); };
        d.openLink = [this](const QString &l) { links.append(l); };
        d.showOptions = [this](OptionChoice c) { choices.append(std::move(c)); };
        d.showDialog = [this](QWidget *w, bool) { shown.append(w); };
        return d;
    }
    // The group as the preference store holds it now.
    QJsonObject saved(const QString &key) const
    {
        return QJsonDocument::fromJson(const_cast<SettingsFixture &>(store).preferences().value(key).toUtf8()).object();
    }
    bool hasSaved(const QString &key) const { return const_cast<SettingsFixture &>(store).preferences().contains(key); }
    void deliver() { QCoreApplication::processEvents(); }
};

} // namespace lumora::test
