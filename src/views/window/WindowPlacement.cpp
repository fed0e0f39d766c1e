/*
 * Computes where a window opens from plain rectangles and sizes, and stores its geometry as a JSON
 * text in the preferences. A start can load a saved geometry and pass it through restoredGeometry,
 * which falls back to initialGeometry when the frame no longer fits. fitOf and kept work as a
 * pair, so a size shrunk for a small screen is not saved as the user's choice.
 */
#include "views/window/WindowPlacement.h"

#include "platform/Preferences.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace WindowPlacement {

namespace {

// Larger than any screen: a stored size beyond it is not a window's.
constexpr int kLargestSide = 100'000;

} // namespace

// With 1920x1080 free at 0,0, a frame of 1 at the sides and bottom and 30 on top, and 1200x800
// preferred, the whole is 1202x831. Its corner falls at 359,124, so the returned area starts at
// 360,154.
QRect initialGeometry(const QRect &available, const QSize &preferred, const QSize &minimum, const QMargins &frame)
{
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    if (available.isEmpty())
        return QRect(QPoint(frame.left(), frame.top()), preferred.expandedTo(minimum));
    const QSize room = (available.size() - frameSize).expandedTo(QSize(0, 0));
    // The minimum is applied last, so it wins over the room available.
    const QSize size = preferred.boundedTo(room).expandedTo(minimum);
    const QSize whole = size + frameSize;
    // Without the max, a window wider than the free area would get a negative offset and start
    // left of it.
    const int x = available.left() + std::max(0, (available.width() - whole.width()) / 2);
    const int y = available.top() + std::max(0, (available.height() - whole.height()) / 2);
    return QRect(QPoint(x + frame.left(), y + frame.top()), size);
}

QRect restoredGeometry(const Saved &saved, const QRect &available, const QSize &minimum, const QMargins &frame)
{
    const QRect normal(saved.normal.topLeft(), saved.normal.size().expandedTo(minimum));
    if (available.isEmpty() || available.contains(normal.marginsAdded(frame)))
        return normal;
    return initialGeometry(available, normal.size(), minimum, frame);
}

std::optional<Fit> fitOf(const QSize &chosen, const QRect &placed)
{
    // One shrunk side is enough: 1400x900 placed at 1400x800 gives a fit.
    if (placed.width() >= chosen.width() && placed.height() >= chosen.height())
        return std::nullopt;
    return Fit{chosen, placed.size()};
}

QRect kept(const QRect &normal, const std::optional<Fit> &fit)
{
    // Any size other than the fitted one was given later, so it is kept as it is.
    if (!fit || normal.size() != fit->fitted)
        return normal;
    return QRect(normal.topLeft(), fit->chosen);
}

std::optional<Saved> load()
{
    const std::optional<QString> text = Preferences::string(QString::fromLatin1(kPreferenceKey));
    if (!text)
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(text->toUtf8()).object();
    // Text that is not valid JSON yields an empty object, so it fails here along with missing or
    // non-numeric values.
    for (const char *key : {"x", "y", "width", "height"})
        if (!object.value(QLatin1String(key)).isDouble())
            return std::nullopt;
    const auto number = [&object](const char *key) { return object.value(QLatin1String(key)).toDouble(); };
    const double width = number("width");
    const double height = number("height");
    // Checked as doubles, because converting one outside int's range is undefined.
    if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide
        || std::abs(number("x")) > kLargestSide || std::abs(number("y")) > kLargestSide)
        return std::nullopt;
    // Fractions are cut off, and a missing maximized entry counts as false rather than spoiling
    // the geometry.
    return Saved{QRect(int(number("x")), int(number("y")), int(width), int(height)),
                 object.value(QLatin1String("maximized")).toBool(false)};
}

void save(const Saved &saved)
{
    const QJsonObject object{{QStringLiteral("x"), saved.normal.x()},
                             {QStringLiteral("y"), saved.normal.y()},
                             {QStringLiteral("width"), saved.normal.width()},
                             {QStringLiteral("height"), saved.normal.height()},
                             {QStringLiteral("maximized"), saved.maximized}};
    Preferences::setString(QString::fromLatin1(kPreferenceKey),
                           QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

} // namespace WindowPlacement
