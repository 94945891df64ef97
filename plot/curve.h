// The curve of F and the marker of the minimum, at PixelUnit function units
// per pixel, in the centred frame.  Both draw with the colour, styles and
// viewport in force (DrawAxes leaves the axis colour and the default text
// style) and set none of them.
#pragma once

#include "numeric/extended.h"

// F from x = 1.0 to 15.95 as a polyline, one vertex per frame column 20 to 319.
void PlotCurve();

// Marks the minimum at abscissa x: its abscissa just above the x axis, F(x)
// just below the curve's point, and a vertical line from the axis to the
// point.  The labels get DecimalPlaces(eps) decimals; the run passes its Eps.
// Stops with 207 when x or F(x) is too large for a pixel coordinate.
void MarkMinimum(extended x, extended eps);
