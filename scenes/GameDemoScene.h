#pragma once
// The waiter level "Game_Demo": the level controller and its UI at the root, the dining room
// ("scene1": tables 0 to 9, walls and furniture on the navigation mesh, the kitchen door, the
// zones with their floor rings, the waiter with his follow camera and the guidance arrow, the
// tray-dressing props, the service buttons and the joystick) and the kitchen half ("scene2", the
// kitchen built inside a waiter level, hidden until the kitchen zone is entered).
//
// Dining-room layout (floor y = 0, x right, z toward the kitchen wall): tables in two rows of
// five at z = 2.5 (tables 5 to 9) and z = -2 (tables 0 to 4), x from -7.2 to 7.2; each table's
// order point lies on its south side, its drop zone on its north side. The kitchen door and the
// pickup hatch are on the north wall at the left, the tray rack between them and the counter at
// the right; the waiter starts at the south wall.
namespace ct {
class Scene;

void buildGameDemoScene(Scene& scene);

} // namespace ct
