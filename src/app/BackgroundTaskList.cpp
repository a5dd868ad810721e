/*
 * Folds the background task events of the bus into a list that the task button and the task sheet
 * read back.
 */
#include "app/BackgroundTaskList.h"

#include "app/AppBus.h"

namespace lumora {

BackgroundTaskList::BackgroundTaskList(EventBus &bus, QObject *parent) : QObject(parent)
{
    onEvent<BackgroundTaskEvent>(bus, this, [this](const BackgroundTaskEvent &e) { apply(e); });
}

void BackgroundTaskList::apply(const BackgroundTaskEvent &event)
{
    // Removing first means a job that reports again moves to the front with its latest data.
    m_tasks.removeIf([&](const BackgroundTaskEvent &t) { return t.kind == event.kind; });
    if (event.busy)
        m_tasks.prepend(event);
}

} // namespace lumora
