#pragma once

#include "core/settings/ServerConfig.h"

#include <QObject>

#include <memory>

namespace lumora {

// Holds the current server configuration. Listeners hear of it when a
// different ServerConfig object is put in; changing fields of the held object
// in place tells nobody.
class ServerConfigHolder : public QObject {
    Q_OBJECT
public:
    explicit ServerConfigHolder(QObject *parent = nullptr);

    ServerConfig &value() const { return *m_config; }
    std::shared_ptr<ServerConfig> shared() const { return m_config; }

    // Notifies when `config` is another object than the one held; a null
    // pointer is ignored (the slot is never empty).
    void setValue(std::shared_ptr<ServerConfig> config);
    void setValue(ServerConfig config) { setValue(std::make_shared<ServerConfig>(std::move(config))); }

    // For callers that changed the held object and want it announced.
    void notifyListeners() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();

private:
    std::shared_ptr<ServerConfig> m_config;
};

} // namespace lumora
