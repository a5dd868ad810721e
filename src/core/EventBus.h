#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace lumora {

// The app-wide broadcast of typed events, with one delivery rule: post()
// returns at once and every subscriber of the event's type receives it later
// on the event loop, in posting order. A poster never runs listener code
// inside its own call, so a listener may post, subscribe or act on the
// poster without re-entering it. A subscription ends with its context object
// or with unsubscribe().
class EventBus : public QObject {
    Q_OBJECT
public:
    using SubscriptionId = quint64;

    explicit EventBus(QObject *parent = nullptr) : QObject(parent) {}

    template <typename E>
    SubscriptionId subscribe(QObject *context, std::function<void(const E &)> handler)
    {
        auto &list = m_subscribers[std::type_index(typeid(E))];
        const SubscriptionId id = ++m_nextId;
        list.push_back(Subscriber{id, context, context != nullptr,
                                  [h = std::move(handler)](const void *e) { h(*static_cast<const E *>(e)); }});
        return id;
    }

    template <typename E>
    void post(E event)
    {
        // Queued calls on one object run in the order they were made.
        QMetaObject::invokeMethod(
            this, [this, e = std::move(event)]() { deliver(e); }, Qt::QueuedConnection);
    }

    void unsubscribe(SubscriptionId id);

    template <typename E>
    int subscriberCount() const
    {
        auto it = m_subscribers.find(std::type_index(typeid(E)));
        if (it == m_subscribers.end())
            return 0;
        int n = 0;
        for (const auto &s : it->second)
            n += (!s.hasContext || s.context) ? 1 : 0;
        return n;
    }

private:
    struct Subscriber {
        SubscriptionId id;
        QPointer<QObject> context;
        bool hasContext;
        std::function<void(const void *)> deliver;
    };

    template <typename E>
    void deliver(const E &event)
    {
        auto it = m_subscribers.find(std::type_index(typeid(E)));
        if (it == m_subscribers.end())
            return;
        // Copy: a handler may subscribe or unsubscribe while we deliver.
        const auto list = it->second;
        for (const auto &s : list) {
            if (s.hasContext && !s.context)
                continue;
            if (!isLive(std::type_index(typeid(E)), s.id))
                continue;
            s.deliver(&event);
        }
        prune(std::type_index(typeid(E)));
    }

    bool isLive(std::type_index type, SubscriptionId id) const;
    void prune(std::type_index type);

    std::unordered_map<std::type_index, std::vector<Subscriber>> m_subscribers;
    SubscriptionId m_nextId = 0;
};

} // namespace lumora
