/*
 * Reads and writes the window frame as four optional numbers under the same four keys in both
 * directions.
 */
#include "core/settings/WindowFrameSettings.h"

#include "core/settings/JsonFields.h"

using namespace Qt::StringLiterals;

namespace lumora {

Result<WindowFrameSettings> WindowFrameSettings::fromJson(const QJsonObject &json)
{
    JsonFields f(json);
    WindowFrameSettings s;
    s.width = f.optionalReal(u"width"_s);
    s.height = f.optionalReal(u"height"_s);
    s.x = f.optionalReal(u"x"_s);
    s.y = f.optionalReal(u"y"_s);
    // Checked once after the four reads, so a failure returns no half-filled frame.
    if (!f.ok())
        return f.failure();
    return s;
}

OrderedJson WindowFrameSettings::toJson() const
{
    return OrderedJson().add(u"width"_s, width).add(u"height"_s, height).add(u"x"_s, x).add(u"y"_s, y);
}

} // namespace lumora
