/*
 * Turns a planar rectangle into a WGS 84 degree box with PROJ. FromPlanar checks the bounds,
 * decides the system from the value ranges when no EPSG number is given, turns classic S-JTSK into
 * east-north values, transforms the rectangle with densified edges, rounds it outward and checks
 * it against the system's area of use. A step that fails returns a result with only a warning,
 * while a guessed system or a box outside the area adds a warning to a box. Each call creates its
 * own PROJ context, released with the transformation by the unique_ptr deleters.
 */
#include "exchange/GeographicBox.h"

#include <proj.h>

#include <cmath>
#include <memory>

namespace {

constexpr int KrovakEastNorth = 5514;
constexpr int ClassicKrovak = 2065;
constexpr int Wgs84 = 4326;
// Points added along each edge of the rectangle before it is transformed.
constexpr int EdgePoints = 21;
// Four decimals: west and south are floored, east and north ceiled at value × 1e4 / 1e4, so
// 14.123456 becomes 14.1234 as a west edge and 14.1235 as an east edge.
constexpr double Decimals = 1e4;

// The values of S-JTSK within and around the Czech and Slovak republics.
bool IsKrovakRange(double x, double y) {
    // Absolute values let both sign conventions pass, so (-600000, -1100000) and (600000, 1100000)
    // both count; FromPlanar then tells them apart by sign.
    return std::abs(x) >= 380000 && std::abs(x) <= 960000 && std::abs(y) >= 900000 && std::abs(y) <= 1400000;
}

bool IsDegreeRange(double x, double y) {
    return std::abs(x) <= 180 && std::abs(y) <= 90;
}

struct ContextDeleter {
    void operator()(PJ_CONTEXT* context) const { proj_context_destroy(context); }
};
struct TransformationDeleter {
    void operator()(PJ* transformation) const { proj_destroy(transformation); }
};
using Context = std::unique_ptr<PJ_CONTEXT, ContextDeleter>;
using Transformation = std::unique_ptr<PJ, TransformationDeleter>;

QString SystemName(int epsg) {
    switch (epsg) {
    case KrovakEastNorth:
    case ClassicKrovak:
        return QStringLiteral("S-JTSK");
    case Wgs84:
        return QStringLiteral("WGS 84");
    default:
        return QStringLiteral("EPSG:%1").arg(epsg);
    }
}

// The transformation from the system to longitude and latitude in this
// order (EPSG:4326 itself puts latitude first).
Transformation ToDegrees(PJ_CONTEXT* context, int epsg) {
    // Empty when PROJ does not know the code, which FromPlanar reports as an unknown system; the
    // normalized copy is a new object, so raw is destroyed on return.
    Transformation raw(proj_create_crs_to_crs(
        context, QStringLiteral("EPSG:%1").arg(epsg).toLatin1().constData(), "EPSG:4326", nullptr));
    if (!raw)
        return {};
    return Transformation(proj_normalize_for_visualization(context, raw.get()));
}

// Whether the box lies within the area the system is defined for.
bool WithinAreaOfUse(PJ_CONTEXT* context, int epsg, const GeographicBox::Degrees& box) {
    PJ* system = proj_create(context, QStringLiteral("EPSG:%1").arg(epsg).toLatin1().constData());
    // A system that cannot be built or has no known area is not checked: answering true adds no
    // warning. A west below -1000 is likewise taken as no known area.
    if (system == nullptr)
        return true;
    double west = 0, south = 0, east = 0, north = 0;
    const bool known = proj_get_area_of_use(context, system, &west, &south, &east, &north, nullptr) != 0;
    proj_destroy(system);
    if (!known || west < -1000)
        return true;
    return box.West >= west && box.East <= east && box.South >= south && box.North <= north;
}

} // namespace

int GeographicBox::SystemOfValues(double minX, double minY, double maxX, double maxY) {
    // Degrees are tested first. Both corners must fall in one range and, for S-JTSK, share a sign:
    // (-600000, -1200000) to (-430000, -930000) gives 5514, the same positive gives 2065, mixed
    // signs give 0.
    if (IsDegreeRange(minX, minY) && IsDegreeRange(maxX, maxY))
        return Wgs84;
    if (IsKrovakRange(minX, minY) && IsKrovakRange(maxX, maxY)) {
        if (maxX < 0 && maxY < 0)
            return KrovakEastNorth;
        if (minX > 0 && minY > 0)
            return ClassicKrovak;
    }
    return 0;
}

GeographicBox::Result GeographicBox::FromPlanar(double minX, double minY, double maxX, double maxY,
                                                int epsg) {
    Result result;
    // Written as a negated test so that NaN bounds, for which every comparison is false, are
    // rejected too.
    if (!(minX <= maxX && minY <= maxY)) {
        result.Warning = QStringLiteral("Vymezující obdélník má minimum větší než maximum.");
        return result;
    }
    if (epsg == 0) {
        epsg = SystemOfValues(minX, minY, maxX, maxY);
        if (epsg == 0) {
            result.Warning = QStringLiteral("Souřadnicový systém vymezujícího obdélníku nelze určit.");
            return result;
        }
        // This warning is kept when a box follows; an area warning is appended to it below.
        result.Warning = QStringLiteral("Záznam neuvádí jediný rovinný souřadnicový systém; obdélník je "
                                        "převeden ze systému %1 odhadnutého podle hodnot.")
                             .arg(SystemName(epsg));
    }
    // Catalogues keep classic S-JTSK as the magnitudes of the east-north
    // values: the same rectangle with its signs turned.
    if (epsg == ClassicKrovak && minX > 0 && minY > 0) {
        const double west = -maxX, south = -maxY;
        maxX = -minX;
        maxY = -minY;
        minX = west;
        minY = south;
        epsg = KrovakEastNorth;
    }
    Context context(proj_context_create());
    const Transformation transformation = ToDegrees(context.get(), epsg);
    if (!transformation) {
        result.Warning = QStringLiteral("Souřadnicový systém EPSG:%1 není znám.").arg(epsg);
        return result;
    }
    Degrees box;
    // Densifying each edge with EdgePoints points catches the bulge of a curved edge; a failed
    // call or any infinite edge counts as a failed transformation.
    if (!proj_trans_bounds(context.get(), transformation.get(), PJ_FWD, minX, minY, maxX, maxY, &box.West,
                           &box.South, &box.East, &box.North, EdgePoints) ||
        !std::isfinite(box.West) || !std::isfinite(box.East) || !std::isfinite(box.South) ||
        !std::isfinite(box.North)) {
        result.Warning =
            QStringLiteral("Vymezující obdélník nelze převést ze systému %1.").arg(SystemName(epsg));
        return result;
    }
    box.West = std::floor(box.West * Decimals) / Decimals;
    box.South = std::floor(box.South * Decimals) / Decimals;
    box.East = std::ceil(box.East * Decimals) / Decimals;
    box.North = std::ceil(box.North * Decimals) / Decimals;
    if (!WithinAreaOfUse(context.get(), epsg, box)) {
        const QString outside =
            QStringLiteral("Vymezující obdélník leží mimo rozsah systému %1.").arg(SystemName(epsg));
        // Joined with a space after the guess warning, so both reasons reach the caller.
        result.Warning = result.Warning.isEmpty() ? outside : result.Warning + QLatin1Char(' ') + outside;
    }
    result.Box = box;
    return result;
}
