/*
 * Returns the administration pages' icons as Kit::IconRef values, each built by
 * Kit::IconRef::svgBody from a literal of SVG child elements with no enclosing svg tag. Every
 * function is inline, takes nothing and builds its reference anew on each call; none of them
 * shares state with another.
 */
#pragma once

#include "core/widgets/kit/page_kit.h"

// Icons of the administration pages that neither the shell nor the kit draws.
namespace AdminIcons {

// Like every icon here, the markup sets no fill, stroke or size attributes, only shapes and their
// coordinates.
inline Kit::IconRef shield()
{
    return Kit::IconRef::svgBody(QStringLiteral("<path d=\"M12 3l7 3v5c0 4.5-3 8.3-7 10-4-1.7-7-5.5-7-10V6z\"/>"
                                                "<path d=\"M9 12l2 2 4-4\"/>"));
}
inline Kit::IconRef personAdd()
{
    return Kit::IconRef::svgBody(QStringLiteral("<circle cx=\"9\" cy=\"8\" r=\"4\"/><path d=\"M2 21a7 7 0 0 1 14 0\"/>"
                                                "<path d=\"M19 8v6M16 11h6\"/>"));
}
// The same circle-and-arc outline as personAdd moved three units to the right, with one straight
// path from (3,3) to (21,21) drawn across it.
inline Kit::IconRef personOff()
{
    return Kit::IconRef::svgBody(QStringLiteral("<circle cx=\"12\" cy=\"8\" r=\"4\"/><path d=\"M5 21a7 7 0 0 1 14 0\"/>"
                                                "<path d=\"M3 3l18 18\"/>"));
}
inline Kit::IconRef error()
{
    return Kit::IconRef::svgBody(
        QStringLiteral("<circle cx=\"12\" cy=\"12\" r=\"9\"/><path d=\"M12 7.5v5.5\"/><path d=\"M12 16.5v.5\"/>"));
}
inline Kit::IconRef save()
{
    // Adjacent string literals join into one before QStringLiteral sees them, so the break inside
    // the first path's d attribute is harmless; the trailing space after "0 1 " must stay, or the
    // arc's last numbers run together as "12-2z".
    return Kit::IconRef::svgBody(QStringLiteral("<path d=\"M5 3h11l3 3v13a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V5a2 2 0 0 1 "
                                                "2-2z\"/><path d=\"M7 3v5h8V3\"/><rect x=\"7\" y=\"13\" width=\"10\" "
                                                "height=\"8\"/>"));
}
inline Kit::IconRef pharmacy()
{
    return Kit::IconRef::svgBody(QStringLiteral("<path d=\"M4 21V7l8-4 8 4v14z\"/><path d=\"M12 9v8M8 13h8\"/>"));
}
inline Kit::IconRef phone()
{
    return Kit::IconRef::svgBody(QStringLiteral(
        "<path d=\"M5 3h3l2 5-2.5 1.5a11 11 0 0 0 7 7L16 14l5 2v3a2 2 0 0 1-2 2A16 16 0 0 1 3 5a2 2 0 0 1 2-2z\"/>"));
}
// The rect's rx rounds its corners, and the path starts and ends on its left and right edges at y
// 7.
inline Kit::IconRef email()
{
    return Kit::IconRef::svgBody(
        QStringLiteral("<rect x=\"3\" y=\"5\" width=\"18\" height=\"14\" rx=\"2\"/><path d=\"M3 7l9 6 9-6\"/>"));
}
inline Kit::IconRef globe()
{
    return Kit::IconRef::svgBody(QStringLiteral("<circle cx=\"12\" cy=\"12\" r=\"9\"/><path d=\"M3 12h18\"/>"
                                                "<path d=\"M12 3a14 14 0 0 1 0 18a14 14 0 0 1 0-18z\"/>"));
}
inline Kit::IconRef city()
{
    return Kit::IconRef::svgBody(QStringLiteral("<path d=\"M3 21h18\"/><path d=\"M5 21V9l5-3v15\"/>"
                                                "<path d=\"M10 21V4h9v17\"/><path d=\"M13 8h3M13 12h3M13 16h3\"/>"));
}
inline Kit::IconRef mapPin()
{
    return Kit::IconRef::svgBody(
        QStringLiteral("<path d=\"M12 21s-7-6.2-7-11.5a7 7 0 0 1 14 0C19 14.8 12 21 12 21z\"/>"
                       "<circle cx=\"12\" cy=\"9.5\" r=\"2.5\"/>"));
}
inline Kit::IconRef payments()
{
    return Kit::IconRef::svgBody(QStringLiteral("<rect x=\"5\" y=\"8\" width=\"16\" height=\"11\" rx=\"1.5\"/>"
                                                "<path d=\"M3 15V6a1 1 0 0 1 1-1h14\"/>"
                                                "<circle cx=\"13\" cy=\"13.5\" r=\"2.2\"/>"));
}
inline Kit::IconRef addCard()
{
    return Kit::IconRef::svgBody(QStringLiteral("<path d=\"M21 11V7a2 2 0 0 0-2-2H5a2 2 0 0 0-2 2v10a2 2 0 0 0 2 2h9\"/>"
                                                "<path d=\"M3 10h18\"/><path d=\"M19 15v6M16 18h6\"/>"));
}
inline Kit::IconRef wallet()
{
    // The first path's d attribute is also split across two literals; the space ending the first
    // one keeps "a2" and "2 0 0 1" apart.
    return Kit::IconRef::svgBody(QStringLiteral("<path d=\"M4 6h14a2 2 0 0 1 2 2v10a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V7a2 "
                                                "2 0 0 1 2-2h11\"/><path d=\"M20 11h-4a2 2 0 0 0 0 4h4\"/>"));
}
inline Kit::IconRef filter()
{
    return Kit::IconRef::svgBody(QStringLiteral("<path d=\"M3 5h18l-7 8v6l-4 2v-8z\"/>"));
}

} // namespace AdminIcons
