#pragma once

#include "server/http/HttpHeaders.h"

#include <QString>
#include <QStringList>
#include <QUrl>

namespace lumora {

// What stands in a log line where a secret was.
inline constexpr const char *kMaskedSecret = "***";

// Query keys whose values never reach a log line: user, password, token,
// salt, session id, access token; the one list both checks below use.
const QStringList &secretQueryKeys();
bool isSecretQueryKey(QStringView key);
// Header names whose values never reach a log line: any "authorization"
// (also "x-nd-authorization" and MediaBrowser's), cookies and token headers.
bool isSecretHeader(QByteArrayView name);

// The URL as text for a log line: password of the user part dropped, secret
// query values masked.
QString maskedUrl(const QUrl &url);
// "name: value" lines, secret values masked.
QString maskedHeaders(const HttpHeaders &headers);
// Masks what looks like a secret anywhere in a free text (an error message
// that quotes a URL, a header dump, a JSON login reply).
QString maskSecretsInText(QString text);

} // namespace lumora
