#pragma once

#include <QPainter>

namespace tovalin::qt::SymbolDrawings {

// Symbols the icon theme has no picture of, drawn in black on the 16-unit square the theme's
// symbolic icons are drawn on; `SymbolImages` scales and tints them.

/// Siri's waveform: seven rounded bars of varying height about the middle.
void waveform(QPainter& painter);
/// An antenna on its mast sending waves to both sides.
void antenna(QPainter& painter);
/// Two switches, one on and one off.
void switches(QPainter& painter);
/// A filled disc with a downward chevron cut out of it.
void chevronDownInDisc(QPainter& painter);
/// A filled disc with a rightward chevron cut out of it.
void chevronRightInDisc(QPainter& painter);
/// A filled disc with an "i" cut out of it.
void infoInDisc(QPainter& painter);
/// A filled disc with a tick cut out of it.
void checkInDisc(QPainter& painter);
/// A filled disc with a cross cut out of it.
void crossInDisc(QPainter& painter);
/// A ring round a question mark.
void questionInRing(QPainter& painter);
/// The command key's looped square.
void commandKey(QPainter& painter);
/// A lightning bolt.
void bolt(QPainter& painter);
/// A globe: its outline, a meridian and three parallels.
void globe(QPainter& painter);
/// A compass: a ring round a needle pointing north-east.
void compass(QPainter& painter);
/// A window with its title bar standing on another behind it.
void windowOnWindow(QPainter& painter);
/// An empty in-tray.
void tray(QPainter& painter);
/// A chevron pointing left, as the arrow shows while the bar is folded.
void chevronLeft(QPainter& painter);
/// A chevron pointing down, as the arrow shows while the bar is open.
void chevronDown(QPainter& painter);
/// Two arrows chasing each other round a circle.
void arrowsInCircle(QPainter& painter);
/// Four outlined squares in two rows.
void squaresOutlined(QPainter& painter);
/// A stopwatch's dial: a ring open at the top under a short stem, one hand.
void timerDial(QPainter& painter);
/// An outlined bell with its clapper.
void bellOutline(QPainter& painter);
/// An outlined open hand raised, fingers up.
void raisedHand(QPainter& painter);
void batteryFull(QPainter& painter);
void gearFilled(QPainter& painter);
/// An outlined shield with a padlock on it.
void lockOnShield(QPainter& painter);
/// A filled screen with a play mark cut out of it.
void playOnScreen(QPainter& painter);
/// A clock face: a ring, a long hand at twelve and a short one at three.
void clockFace(QPainter& painter);

} // namespace tovalin::qt::SymbolDrawings
