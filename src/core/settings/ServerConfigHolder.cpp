#include "core/settings/ServerConfigHolder.h"

namespace lumora {

ServerConfigHolder::ServerConfigHolder(QObject *parent)
    : QObject(parent), m_config(std::make_shared<ServerConfig>(ServerConfig::init()))
{
}

void ServerConfigHolder::setValue(std::shared_ptr<ServerConfig> config)
{
    if (!config || config == m_config)
        return;
    m_config = std::move(config);
    Q_EMIT changed();
}

} // namespace lumora
