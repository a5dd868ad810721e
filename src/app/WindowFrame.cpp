/*
 * Builds a frame from a rectangle and prints it for comparison and logging.
 */
#include "app/WindowFrame.h"

namespace lumora {

namespace {
// An absent value prints as null, so it never compares equal to a saved 0.
QString number(const std::optional<double> &v)
{
    return v ? QString::number(*v) : QStringLiteral("null");
}
} // namespace

WindowFrame WindowFrame::fromRect(const QRectF &rect)
{
    return WindowFrame{rect.width(), rect.height(), rect.x(), rect.y()};
}

QString WindowFrame::text() const
{
    return QStringLiteral("(%1,%2,%3,%4)").arg(number(x), number(y), number(width), number(height));
}

QString frameText(const QRectF &rect)
{
    return WindowFrame::fromRect(rect).text();
}

} // namespace lumora
