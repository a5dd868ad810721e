/*
 * Logs an unset optional hook under its Latin-1 name.
 */
#include "core/Required.h"

#include "core/Log.h"

namespace lumora {

void logMissingHook(const char *name)
{
    logInfo(QStringLiteral("未接入可选服务：") + QString::fromLatin1(name));
}

} // namespace lumora
