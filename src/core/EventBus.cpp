/*
 * Holds the subscriber upkeep behind deliver(), which walks a copy of the list and asks isLive()
 * before each call.
 */
#include "core/EventBus.h"

#include <algorithm>

namespace lumora {

void EventBus::unsubscribe(SubscriptionId id)
{
    // An id does not tell its event type, so all lists are searched; an unknown id changes
    // nothing.
    for (auto &[type, list] : m_subscribers)
        list.erase(std::remove_if(list.begin(), list.end(), [id](const Subscriber &s) { return s.id == id; }),
                   list.end());
}

bool EventBus::isLive(std::type_index type, SubscriptionId id) const
{
    auto it = m_subscribers.find(type);
    if (it == m_subscribers.end())
        return false;
    return std::any_of(it->second.begin(), it->second.end(), [id](const Subscriber &s) { return s.id == id; });
}

void EventBus::prune(std::type_index type)
{
    auto it = m_subscribers.find(type);
    if (it == m_subscribers.end())
        return;
    auto &list = it->second;
    // hasContext tells a destroyed context from a subscription made without one, as both pointers
    // are null.
    list.erase(std::remove_if(list.begin(), list.end(), [](const Subscriber &s) { return s.hasContext && !s.context; }),
               list.end());
}

} // namespace lumora
