#pragma once
// The look the waiter family's screens share with the kitchen and its popup: one palette, a
// backdrop, cards over a dimmed screen, titles. Every screen lays itself out in a 720 x 720
// column at the canvas's centre (reference 720 x 720), so it is as large as the kitchen's
// 1280 x 720 layout in a wide window and still readable in a narrow one, where the canvas grows
// taller instead of shrinking.
#include "platform/core/SceneObject.h"
#include "platform/ui/Ui.h"

#include <string>

namespace ct::look {

inline const Color kInk = Color::rgb(0x2b2d42);
inline const Color kCream = Color::rgb(0xfdf6ec);
inline const Color kOrange = Color::rgb(0xf4a259);
inline const Color kGreen = Color::rgb(0x3fae6a);
inline const Color kRed = Color::rgb(0xd1495b);
inline const Color kGrey = Color::rgb(0x8d99ae);
inline const Color kTeal = Color::rgb(0x2a9d8f);
inline const Color kDeep = Color::rgb(0x264653);
inline const Color kMuted = Color::rgb(0x4a4e69);
inline const Color kLockPlate = Color::rgb(0x5c6378); // a locked level's button face

// A canvas "<name>" filling the screen with the backdrop: deep teal fading to teal, with a band
// of awning stripes along the top.
SceneObject& screenCanvas(Scene& scene, const std::string& name);
// A cream title with an ink outline.
ui::Text& title(SceneObject& parent, const std::string& name, Vec2 offset, const std::string& text, float size = 84);
// A panel "<name>" (stretched, with a dim that takes every press) holding a centred cream card;
// returns the card. The panel is the card's parent.
ui::Image& cardPanel(SceneObject& parent, const std::string& name, Vec2 cardSize);
// A button whose label is `fontSize` canvas units high.
ui::Button& button(SceneObject& parent, const std::string& name, Vec2 offset, Vec2 size, const std::string& label,
                   Color color, float fontSize = 32);
// The padlock picture of a locked level, on the lock plate's colour.
TexturePtr padlock();

} // namespace ct::look
