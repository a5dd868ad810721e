#pragma once

#include <QRectF>
#include <QString>

#include <optional>

namespace lumora {

// The main window's position and size in logical pixels, as saved under
// "window_frame_settings" (all absent until the first save).
struct WindowFrame {
    std::optional<double> width;
    std::optional<double> height;
    std::optional<double> x;
    std::optional<double> y;

    static WindowFrame fromRect(const QRectF &rect);
    // "(x,y,width,height)", the form compared before saving and logged.
    QString text() const;
    bool operator==(const WindowFrame &) const = default;
};

// The minimised position that is never saved and never restored.
inline constexpr double kMinimisedPosition = -32000;

QString frameText(const QRectF &rect);

} // namespace lumora
