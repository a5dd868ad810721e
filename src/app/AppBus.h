#pragma once

#include "core/EventBus.h"

#include <functional>

namespace lumora {

// Posts on the app bus; delivery follows the bus's one rule (later, on the
// event loop, in posting order).
template <typename E>
void postEvent(EventBus &bus, E event)
{
    bus.post(std::move(event));
}

// Subscribes `context` to events of type E for as long as it lives.
template <typename E, typename F>
EventBus::SubscriptionId onEvent(EventBus &bus, QObject *context, F &&handler)
{
    return bus.subscribe<E>(context, std::function<void(const E &)>(std::forward<F>(handler)));
}

} // namespace lumora
