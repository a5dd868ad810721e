#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace lumora {

// The app-wide broadcast of typed events. Firing delivers the event, in order,
// to every subscriber of its type; a subscription ends with its context object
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
    void fire(const E &event)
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

    bool isLive(std::type_index type, SubscriptionId id) const;
    void prune(std::type_index type);

    std::unordered_map<std::type_index, std::vector<Subscriber>> m_subscribers;
    SubscriptionId m_nextId = 0;
};

} // namespace lumora
