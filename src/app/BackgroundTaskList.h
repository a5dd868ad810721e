#pragma once

#include "app/AppEvents.h"

#include <QList>
#include <QObject>

namespace lumora {

class EventBus;

// The busy background jobs, newest first, at most one per kind. Each event
// removes its kind; a busy one is then put in front. It does not notify: its
// readers rebuild on the events themselves.
class BackgroundTaskList : public QObject {
    Q_OBJECT
public:
    explicit BackgroundTaskList(EventBus &bus, QObject *parent = nullptr);

    const QList<BackgroundTaskEvent> &tasks() const { return m_tasks; }
    void apply(const BackgroundTaskEvent &event);

private:
    QList<BackgroundTaskEvent> m_tasks;
};

} // namespace lumora
