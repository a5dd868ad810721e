#pragma once

#include "server/subsonic/XmlElement.h"

#include <QString>

#include <optional>

namespace lumora {

// The data of every accepted Subsonic reply.
struct SubsonicEnvelope {
    std::optional<QString> type;          // attribute "type" of the root
    std::optional<QString> serverVersion; // attribute "serverVersion"
    std::optional<QString> version;       // attribute "version" (API version)
    std::optional<XmlElement> payload;    // the root's first child element
};

} // namespace lumora
