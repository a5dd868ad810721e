#pragma once

#include "core/EventBus.h"

#include <QPointer>
#include <QTimer>

#include <functional>

namespace lumora {

// Posting on the app bus returns at once; subscribers receive the event later
// on the event loop, in posting order. A poster never runs listener code
// inside its own call.
template <typename E>
void postEvent(EventBus &bus, E event)
{
    QPointer<EventBus> guard(&bus);
    QTimer::singleShot(0, &bus, [guard, e = std::move(event)]() {
        if (guard)
            guard->fire(e);
    });
}

// Subscribes `context` to events of type E for as long as it lives.
template <typename E, typename F>
EventBus::SubscriptionId onEvent(EventBus &bus, QObject *context, F &&handler)
{
    return bus.subscribe<E>(context, std::function<void(const E &)>(std::forward<F>(handler)));
}

} // namespace lumora
