#pragma once
// A built-in player for the kitchen counter. It plays as a person would: it looks at the scene
// (the seated customers' requests and patience, the plate, the grill, the coffee maker, the candy
// jar) and acts through the pointer only, one drag at a time: press, move over a few frames,
// hold, release, then watch the result before the next move. It builds each recipe in order,
// cooks patties ahead and carries them before they burn, serves side items, hands candy to
// impatient customers, buys candy when the jar runs dry, and bins burned pieces and plates that
// nobody can take.
//
// Input must reach the scene before anything reads it, as a window backend's events do: the
// player's feed (a scene service) calls feedPointer() at the very start of each frame, so the
// player decides on the state the previous frame left on screen.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

#include <string>
#include <vector>

namespace ct {

class CandyController;
class CustomerController;
class IngredientsController;
class MainGameController;
class ProductMover;
class SideRequestMover;
class SideRequestsController;

class KitchenAutoplayer final : public Component {
public:
    // Calls the scene's player at the start of every frame.
    class PointerFeed final : public Service {
    public:
        explicit PointerFeed(Scene&) {}
        void onTriggerPhase() override;
        Weak<KitchenAutoplayer> player;
    };

    struct Tally {
        int gestures = 0;
        int platesDelivered = 0;
        int platesBinned = 0;
        int sideItemsCarried = 0;
        int candiesGiven = 0;
        int candyPurchases = 0;
        int burnedBinned = 0;
    };

    // How fast the player is. The default plays as fast as its drags allow; a slower pace makes
    // every drag last dragSeconds from press to release and spends readSeconds on each newly
    // seated customer's order before acting again.
    struct Pace {
        double dragSeconds = 0;
        double readSeconds = 0;
        bool usesCandy = true;
    };
    // A player new to the game: about 1.2 s per drag, 1 s to read an order, and no candy.
    static constexpr Pace kNewPlayer{1.2, 1.0, false};
    void setPace(Pace pace) { m_pace = pace; }

    // The level has ended: a career level won or timed out, or the free-play goal reached.
    bool levelEnded() const;
    // Ended, and the end sequence (sounds, the customers sent away) has had time to play.
    bool finished() const;
    const Tally& tally() const { return m_tally; }

    // One frame of play: decides and writes this frame's pointer input.
    void feedPointer();

protected:
    void onCreated() override;

private:
    enum class Phase { Idle, Moving, Holding, Settling };
    enum class Kind { Piece, Plate, PlateToBin, SideItem, Candy, BuyCandy, Burned };
    struct Gesture {
        Kind kind = Kind::Piece;
        Vec3 from;
        Weak<SceneObject> toObject; // followed while it moves (customers bob); else `to`
        Vec3 to;
        Weak<SceneObject> receiver; // the customer meant to receive it, if any
        float reach = 0;            // the receiver's measuring radius; others must stay out of it
        int moveFrames = 0;
        int holdFrames = 2;
    };

    bool plan();
    bool planCandy();
    bool planSideItems();
    bool planOrder();
    void start(const Gesture& g);
    // Starts a drag to a point, or to a customer that measures its distance within `reach`.
    bool dragTo(Kind kind, Vec3 from, Vec3 to);
    bool handTo(Kind kind, Vec3 from, CustomerController& c, float reach);
    Vec3 targetPoint() const;
    bool releaseBlocked() const;
    Vec2 screen(Vec3 world) const;

    void press(Vec2 p);
    void move(Vec2 p);
    void release();

    CustomerController* orderTarget();
    // The kitchen's stations, looked up once (again only if the kitchen is replaced).
    bool findStations();
    IngredientsController* dispenser(int id) const;
    SideRequestsController* sideDispenser(int id) const;
    ProductMover* pieceOnGrill() const;
    SideRequestMover* itemInMachine() const;

    Weak<MainGameController> m_game;
    Weak<SceneObject> m_plate, m_bin, m_grill, m_machine;
    Weak<CandyController> m_jar;
    std::vector<Weak<IngredientsController>> m_dispensers;      // by ingredient id
    std::vector<Weak<SideRequestsController>> m_sideDispensers; // by side item id

    Phase m_phase = Phase::Idle;
    Gesture m_gesture;
    Vec2 m_fromScreen;
    Vec2 m_pointer;
    bool m_down = false;
    int m_frame = 0;
    Weak<CustomerController> m_order;
    double m_endedAt = -1;
    Tally m_tally;
    Pace m_pace;
    double m_gestureStartedAt = 0;
    double m_readingUntil = 0;
    std::vector<Weak<SceneObject>> m_read; // customers whose order has been read
    // The seated customers not leaving, in tag-lookup order, gathered once at the start of each
    // plan and read by all its steps (nothing they look at changes before a gesture starts).
    // Borrowed pointers: valid only while plan() runs.
    std::vector<CustomerController*> m_seated;
    // A newly seated customer's order takes readSeconds to read; true while reading.
    bool reading();
};

} // namespace ct
