#pragma once

#include <QString>
#include <optional>

// A record's rectangle as ISO 19139 documents carry it: west, east, south and
// north in WGS 84 degrees, at least two decimals.
//
// The catalogue keeps the rectangle in a planar system: S-JTSK / Krovak East
// North (EPSG:5514, negative values) in new catalogues, classic S-JTSK
// (EPSG:2065, the same values positive) or degrees in older ones. The
// rectangle goes through PROJ with densified edges, since a straight edge in
// the plane is a curve in degrees, and is rounded outward to four decimals so
// that the box still holds the whole data set.
class GeographicBox {
public:
    struct Degrees {
        double West = 0;
        double East = 0;
        double South = 0;
        double North = 0;
    };

    // The box of the rectangle, or none with the reason; a box may come with
    // a warning (the system decided from the values, the rectangle beyond the
    // system's area of use).
    struct Result {
        std::optional<Degrees> Box;
        QString Warning;
    };

    // The rectangle in the system with the EPSG number; 0 when the record
    // names no single planar system: the system is then decided from the
    // ranges of the values, with a warning.
    static Result FromPlanar(double minX, double minY, double maxX, double maxY, int epsg);

    // The system whose values the rectangle's look like: 5514, 2065 or 4326;
    // 0 when none fits.
    static int SystemOfValues(double minX, double minY, double maxX, double maxY);
};
