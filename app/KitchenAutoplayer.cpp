/*
 * Plays the kitchen level as a finger would: it reads the level's controllers to choose a drag and
 * writes presses, moves and releases into the scene's Input. In the trigger phase PointerFeed
 * calls feedPointer, which takes one gesture through Moving, Holding and Settling and then asks
 * plan for the next. plan tries its jobs in order of urgency, and the first that applies calls
 * start, which presses the pointer in that same frame. One gesture runs at a time, described by
 * m_gesture, m_phase and m_frame. Objects kept between frames are weak references, while m_seated
 * holds plain pointers and is gathered anew for every plan.
 */
#include "app/KitchenAutoplayer.h"

#include "kitchen/CandyController.h"
#include "kitchen/CoffeeMakerController.h"
#include "kitchen/CustomerController.h"
#include "kitchen/GrillController.h"
#include "kitchen/IngredientsController.h"
#include "kitchen/KitchenDrag.h"
#include "kitchen/MainGameController.h"
#include "kitchen/PlateController.h"
#include "kitchen/ProductMover.h"
#include "kitchen/SideRequestMover.h"
#include "kitchen/SideRequestsController.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ct {

namespace {

constexpr float kStep = 0.45f; // world units per frame while dragging: a carried plate stays under the finger
constexpr int kMinMoveFrames = 6;
constexpr int kMaxMoveFrames = 40;
constexpr int kSettleFrames = 3;    // the candy sees its release one frame late; then one to watch the result
constexpr int kMaxHoldFrames = 250; // waiting for passers-by to clear the drop point
constexpr float kCandyBelow = 0.3f; // of full patience
constexpr float kPlateReach = 1.0f; // what the customers measure
constexpr float kItemReach = 2.0f;
constexpr float kPassByMargin = 0.5f;
constexpr double kEndGrace = 2.0; // the time-out sequence sends customers away after 1.5 s

// The plate is filled in recipe order, so its content can still become an order only if it is that
// order's beginning: {3, 5} suits {3, 5, 2} but not {5, 3, 2}. An empty plate suits any recipe.
bool isPrefix(const std::vector<int>& part, const std::vector<int>& whole) {
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

void gatherSeated(Scene& scene, std::vector<CustomerController*>& out) {
    out.clear();
    scene.forEachWithTag("customer", [&out](SceneObject& o) {
        if (auto* c = o.getComponent<CustomerController>(); c && c->isOnSeat && !c->isLeaving) out.push_back(c);
    });
}

// m_order is kept from one plan to the next, so its customer may have begun to leave since it was
// chosen and is tested again here.
bool waiting(const CustomerController* c) { return c && c->isOnSeat && !c->isLeaving && !c->object().isDestroyed(); }

Vec3 positionOf(const SceneObject* o) { return o ? o->transform().position() : Vec3{}; }

} // namespace

void KitchenAutoplayer::PointerFeed::onTriggerPhase() {
    // The service can be called when the player is gone or disabled; the pointer is then left
    // alone.
    if (KitchenAutoplayer* p = player.get(); p && p->isActiveAndEnabled()) p->feedPointer();
}

void KitchenAutoplayer::onCreated() {
    // The feed holds one player, so one created later takes over from the earlier.
    scene().service<PointerFeed>().player = this;
    findStations();
}

namespace {

// The dispensers of one kind by their 1-based id (`id` is their id field).
template <class D>
std::vector<Weak<D>> byId(Scene& s, int D::*id) {
    // The list is indexed by the id itself: ids 1 and 3 give four slots, with 0 and 2 empty. Ids
    // below 1 are left out, and of two dispensers with the same id the one found last stays.
    std::vector<Weak<D>> out;
    for (D* d : s.findObjectsOfType<D>()) {
        const int i = d->*id;
        if (i < 1) continue;
        if (out.size() <= static_cast<size_t>(i)) out.resize(static_cast<size_t>(i) + 1);
        out[static_cast<size_t>(i)] = d;
    }
    return out;
}

template <class D>
D* active(const std::vector<Weak<D>>& list, int id) {
    // An id outside the list, an empty slot and a dispenser that is switched off all give null, so
    // callers need a single test.
    if (id < 0 || static_cast<size_t>(id) >= list.size()) return nullptr;
    D* d = list[static_cast<size_t>(id)].get();
    return d && d->isActiveAndEnabled() ? d : nullptr;
}

// A raw item lying in its machine (a piece on the grill, a side item in the coffee maker, each
// being processed or done) is a child of it.
template <class M>
M* rawItemIn(const SceneObject* machine) {
    if (!machine) return nullptr;
    for (Transform* ch : machine->transform().children())
        if (auto* p = ch->object().getComponent<M>();
            p && p->enabled() && p->needsProcess && p->processFlag && !ch->object().isDestroyed())
            return p;
    return nullptr;
}

} // namespace

bool KitchenAutoplayer::findStations() {
    // The lookup is repeated until a game controller is found and then stands while that
    // controller lives. A station absent at that moment is not looked for again, which is why the
    // planners test their stations for null.
    if (m_game.get()) return true;
    Scene& s = scene();
    m_game = s.findObjectOfType<MainGameController>();
    m_plate = s.findWithTag("serverPlate");
    m_bin = s.findWithTag("trashbin");
    m_grill = s.findWithTag("grill");
    m_machine = s.findWithTag("coffeeMaker");
    m_jar = s.findObjectOfType<CandyController>();
    m_dispensers = byId(s, &IngredientsController::factoryID);
    m_sideDispensers = byId(s, &SideRequestsController::sideReqID);
    return m_game.get() != nullptr;
}

IngredientsController* KitchenAutoplayer::dispenser(int id) const { return active(m_dispensers, id); }

SideRequestsController* KitchenAutoplayer::sideDispenser(int id) const { return active(m_sideDispensers, id); }

ProductMover* KitchenAutoplayer::pieceOnGrill() const { return rawItemIn<ProductMover>(m_grill.get()); }

SideRequestMover* KitchenAutoplayer::itemInMachine() const { return rawItemIn<SideRequestMover>(m_machine.get()); }

bool KitchenAutoplayer::levelEnded() const {
    if (!m_game.get()) return true; // no kitchen to play
    if (MainGameController::gameIsFinished) return true;
    // In FREEPLAY, reaching the required balance counts as the end even while gameIsFinished is
    // still false.
    return MainGameController::gameMode == "FREEPLAY" &&
           MainGameController::totalMoneyMade >= MainGameController::requiredBalance;
}

bool KitchenAutoplayer::finished() const {
    // feedPointer sets m_endedAt, so this stays false until the feed has seen the end. An end seen
    // at 80 s makes the level finished from 82 s on.
    return levelEnded() && m_endedAt >= 0 && time().time - m_endedAt >= kEndGrace;
}

// --- the pointer ---

Vec2 KitchenAutoplayer::screen(Vec3 world) const {
    Camera* cam = Camera::main(scene());
    // Without a camera the pointer stays where it is.
    if (!cam) return m_pointer;
    Vec3 p = cam->worldToScreenPoint(world);
    return {p.x, p.y};
}

void KitchenAutoplayer::press(Vec2 p) {
    // Mouse and touch 0 are driven together here, in move and in release, so the three must stay
    // in step.
    Input& in = Input::of(scene());
    m_pointer = p;
    in.mousePosition = p;
    in.mouseButtonDown(0);
    in.touchDown(0, p);
    m_down = true;
}

void KitchenAutoplayer::move(Vec2 p) {
    Input& in = Input::of(scene());
    // A finger that holds still reports no movement, so nothing is picked again under it.
    if (std::abs(p.x - m_pointer.x) < 0.5f && std::abs(p.y - m_pointer.y) < 0.5f) return;
    // Set only for a reported move, so small steps add up: a drift of 0.3 pixels a call is
    // reported at every second call.
    m_pointer = p;
    in.mousePosition = p;
    if (m_down) in.touchMove(0, p);
}

void KitchenAutoplayer::release() {
    Input& in = Input::of(scene());
    in.mouseButtonUp(0);
    in.touchUp(0, m_pointer);
    m_down = false;
}

// --- one frame ---

void KitchenAutoplayer::feedPointer() {
    findStations();
    if (levelEnded()) {
        // A negative m_endedAt means the end has not been seen yet, so the time is taken and the
        // summary logged once.
        if (m_endedAt < 0) {
            m_endedAt = time().time;
            log().infof("Autoplay: the level has ended ({} drags: {} plates served, {} binned, {} side items, "
                        "{} candies, {} candy purchases, {} burned pieces binned)",
                        m_tally.gestures, m_tally.platesDelivered, m_tally.platesBinned, m_tally.sideItemsCarried,
                        m_tally.candiesGiven, m_tally.candyPurchases, m_tally.burnedBinned);
        }
        // A drag cut short by the end is let go where it is and not added to the tally by kind.
        if (m_down) release();
        m_phase = Phase::Idle;
        return;
    }
    if (scene().timeScale() <= 0) return; // paused: hands off

    // A receiver may move during the drag, so the goal is refreshed each frame. If it is
    // destroyed, its last position remains the goal.
    if (SceneObject* t = m_gesture.toObject.get()) m_gesture.to = t->transform().position();
    switch (m_phase) {
    case Phase::Idle: plan(); return;
    case Phase::Moving: {
        ++m_frame;
        // The start is fixed on the screen while the end is converted anew each frame, so the
        // pointer still arrives on a moving goal. With 20 move frames, frame 5 is a quarter of the
        // way. start enters Moving only when moveFrames is above zero, so the division holds.
        float u = static_cast<float>(m_frame) / static_cast<float>(m_gesture.moveFrames);
        move(Vec2::lerp(m_fromScreen, screen(m_gesture.to), std::min(u, 1.0f)));
        if (m_frame >= m_gesture.moveFrames) {
            m_phase = Phase::Holding;
            m_frame = 0;
        }
        return;
    }
    case Phase::Holding:
        move(screen(m_gesture.to));
        // The increment must stay first in the condition, or frames would go uncounted while a
        // later test fails. Release needs the hold frames, the minimum drag time and a clear drop
        // point. From frame 251 on a blocked drop point no longer delays it, so a crowd cannot
        // stall the player.
        if (++m_frame >= m_gesture.holdFrames && time().unscaledTime - m_gestureStartedAt >= m_pace.dragSeconds &&
            (m_frame > kMaxHoldFrames || !releaseBlocked())) {
            release();
            // Counts releases by kind. Whether the level accepted the drop is not checked; the
            // next plan simply reads the level's state again.
            switch (m_gesture.kind) {
            case Kind::Plate: ++m_tally.platesDelivered; break;
            case Kind::PlateToBin: ++m_tally.platesBinned; break;
            case Kind::SideItem: ++m_tally.sideItemsCarried; break;
            case Kind::Candy: ++m_tally.candiesGiven; break;
            case Kind::BuyCandy: ++m_tally.candyPurchases; break;
            case Kind::Burned: ++m_tally.burnedBinned; break;
            case Kind::Piece: break;
            }
            m_phase = Phase::Settling;
            m_frame = 0;
        }
        return;
    case Phase::Settling:
        if (++m_frame >= kSettleFrames) {
            m_phase = Phase::Idle;
            // Planning in the last settling frame lets a new press follow in that same frame,
            // without an idle one between.
            plan();
        }
        return;
    }
}

// For goals that stay put, such as a station or the bin: no object is followed and no receiver is
// set. It returns true so that a planner can pass it on as "a gesture has started".
bool KitchenAutoplayer::dragTo(Kind kind, Vec3 from, Vec3 to) {
    Gesture g;
    g.kind = kind;
    g.from = from;
    g.to = to;
    start(g);
    return true;
}

// For goals that may move: toObject lets feedPointer follow the customer, and receiver and reach
// let releaseBlocked hold the drop while someone else is too near.
bool KitchenAutoplayer::handTo(Kind kind, Vec3 from, CustomerController& c, float reach) {
    Gesture g;
    g.kind = kind;
    g.from = from;
    g.toObject = &c.object();
    g.to = c.transform().position();
    g.receiver = &c.object();
    g.reach = reach;
    start(g);
    return true;
}

void KitchenAutoplayer::start(const Gesture& g) {
    m_gesture = g;
    if (g.kind != Kind::BuyCandy) {
        Vec3 d = g.to - g.from;
        float dist = std::sqrt(d.x * d.x + d.y * d.y);
        // A drag of 10 units needs 23 frames. One unit would need 3 and is raised to 6; 30 units
        // would need 67 and are cut to 40, so long drags move faster than kStep.
        m_gesture.moveFrames = std::clamp(static_cast<int>(std::ceil(dist / kStep)), kMinMoveFrames, kMaxMoveFrames);
    }
    m_fromScreen = screen(g.from);
    m_gestureStartedAt = time().unscaledTime;
    press(m_fromScreen);
    // A gesture without move frames, the candy purchase, goes straight to Holding and is released
    // there as a plain press.
    m_phase = m_gesture.moveFrames > 0 ? Phase::Moving : Phase::Holding;
    m_frame = 0;
    ++m_tally.gestures;
}

// Another customer (walking in, leaving, or seated) within its measuring radius of the drop
// point would take what is meant for the receiver, if it comes later in the tag lookup.
bool KitchenAutoplayer::releaseBlocked() const {
    if (m_gesture.reach <= 0) return false;
    Vec3 p = m_gesture.to;
    // The distance is measured in three dimensions, so the drop point is first put at the depth of
    // a dragged object.
    p.z = KitchenDrag::kDragDepth;
    SceneObject* receiver = m_gesture.receiver.get();
    bool blocked = false;
    scene().forEachWithTag("customer", [&](SceneObject& o) {
        if (&o == receiver) return true;
        float d = Vec3::distance(o.transform().position(), p);
        if (auto* c = o.getComponent<CustomerController>())
            if (SceneObject* bubble = c->requestBubble.get())
                d = std::min(d, Vec3::distance(bubble->transform().position(), p));
        // The nearer of a customer's body and request bubble counts. A plate (reach 1) is held
        // back by someone closer than 1.5 units, a side item or candy (reach 2) by someone closer
        // than 2.5. Returning false ends the scan at the first one found.
        blocked = d < m_gesture.reach + kPassByMargin;
        return !blocked;
    });
    return blocked;
}

// --- deciding ---

bool KitchenAutoplayer::reading() {
    // Holds planning back for a time per newly seated customer, as a person would need to read the
    // orders. With readSeconds 2, two customers first seen at 10 s block it until 14 s; those
    // already in m_read add nothing. It goes through m_seated, so plan gathers that first.
    if (m_pace.readSeconds <= 0) return false;
    const double now = time().unscaledTime;
    std::erase_if(m_read, [](const Weak<SceneObject>& w) { return !w.get(); });
    for (CustomerController* c : m_seated) {
        SceneObject* o = &c->object();
        if (std::any_of(m_read.begin(), m_read.end(), [o](const Weak<SceneObject>& w) { return w.get() == o; }))
            continue;
        m_read.emplace_back(o);
        m_readingUntil = std::max(m_readingUntil, now) + m_pace.readSeconds;
    }
    return now < m_readingUntil;
}

bool KitchenAutoplayer::plan() {
    gatherSeated(scene(), m_seated);
    if (reading()) return false;
    // A burned piece blocks the grill: into the bin with it.
    if (SceneObject* burned = scene().findWithTag("overburnedIngredient");
        burned && !MainGameController::deliveryQueueIsFull) {
        if (SceneObject* bin = m_bin.get()) {
            return dragTo(Kind::Burned, positionOf(burned), positionOf(bin));
        }
    }
    // The order is the priority, and evaluation stops at the first planner that starts a gesture.
    // A second start in the same frame would overwrite m_gesture with the pointer already down.
    return planCandy() || planSideItems() || planOrder();
}

// Picks the least patient customer below 30 % of full patience: with a full patience of 40, below
// 12. Returning false hands the frame on to the side items and orders.
bool KitchenAutoplayer::planCandy() {
    CandyController* jar = m_jar.get();
    if (!m_pace.usesCandy || !jar || !jar->isActiveAndEnabled()) return false;
    CustomerController* needy = nullptr;
    for (CustomerController* c : m_seated)
        if (c->currentCustomerPatience < kCandyBelow * c->customerPatience &&
            (!needy || c->currentCustomerPatience < needy->currentCustomerPatience))
            needy = c;
    if (!needy) return false;
    // Its order is complete on the plate: serving it is quicker than a candy.
    if (needy == m_order.get() && needy->productIngredientsIDs == MainGameController::deliveryQueueItemsContent &&
        !needy->mainOrderIsFulfilled)
        return false;

    if (CandyController::availableCandy >= 1)
        return jar->canCreate && handTo(Kind::Candy, jar->transform().position(), *needy, kItemReach);
    SceneObject* button = jar->buyMoreCandyBtn.get();
    if (!button || !button->activeInHierarchy() ||
        MainGameController::totalMoneyMade < CandyController::kPurchaseThreshold)
        return false;
    Gesture g;
    g.kind = Kind::BuyCandy;
    g.from = g.to = button->transform().position();
    // Start and goal are both the button, so there is nothing to travel.
    g.moveFrames = 0;
    g.holdFrames = 1;
    start(g);
    return true;
}

bool KitchenAutoplayer::planSideItems() {
    std::vector<CustomerController*> wanting;
    for (CustomerController* c : m_seated)
        if (c->customerSideReq != -1 && !c->sideRequestIsFulfilled) wanting.push_back(c);
    // The least patient come first, but a customer whose item is not ready is passed over, so a
    // more patient one may be served before.
    std::sort(wanting.begin(), wanting.end(), [](const CustomerController* a, const CustomerController* b) {
        return a->currentCustomerPatience < b->currentCustomerPatience;
    });

    SideRequestMover* inMachine = itemInMachine();
    SideRequestsController* rawDispenser = nullptr;
    for (CustomerController* c : wanting) {
        // Requests count from 0, with -1 for none, and dispensers from 1: request 0 is served by
        // dispenser 1.
        const int id = c->customerSideReq + 1;
        SideRequestsController* d = sideDispenser(id);
        if (!d) continue;
        if (!d->needsProcess) {
            if (!d->canCreate) continue;
            return handTo(Kind::SideItem, d->transform().position(), *c, kItemReach);
        }
        if (inMachine && inMachine->isProcessed && inMachine->sideReqID == id)
            return handTo(Kind::SideItem, inMachine->transform().position(), *c, kItemReach);
        // Remembers the raw item of the least patient customer who needs one. The machine is
        // loaded only after the loop has found nothing to hand over.
        if (!rawDispenser) rawDispenser = d;
    }
    // Someone waits for a drink the machine makes, and the machine is free.
    SceneObject* machineObj = m_machine.get();
    auto* machine = machineObj ? machineObj->getComponent<CoffeeMakerController>() : nullptr;
    if (rawDispenser && !inMachine && machine && machine->isEmpty && rawDispenser->canCreate)
        return dragTo(Kind::Piece, rawDispenser->transform().position(), machineObj->transform().position());
    return false;
}

// Keeps the customer chosen before for as long as the plate still suits them, so that a change in
// patience does not switch recipes halfway. An order with an ingredient no active dispenser offers
// is not taken up, as it could not be completed. With nobody suitable, m_order becomes empty.
CustomerController* KitchenAutoplayer::orderTarget() {
    const auto& onPlate = MainGameController::deliveryQueueItemsContent;
    auto serveable = [&](const CustomerController* c) {
        if (!waiting(c) || c->mainOrderIsFulfilled || c->isOnlyAskingForDrink) return false;
        if (!isPrefix(onPlate, c->productIngredientsIDs)) return false;
        for (int id : c->productIngredientsIDs)
            if (!dispenser(id)) return false;
        return true;
    };
    if (CustomerController* c = m_order.get(); c && serveable(c)) return c;
    CustomerController* best = nullptr;
    for (CustomerController* c : m_seated)
        if (serveable(c) && (!best || c->currentCustomerPatience < best->currentCustomerPatience)) best = c;
    m_order = best;
    return best;
}

bool KitchenAutoplayer::planOrder() {
    SceneObject* plate = m_plate.get();
    if (!plate) return false;
    const auto& onPlate = MainGameController::deliveryQueueItemsContent;
    CustomerController* c = orderTarget();
    if (!c) {
        // What lies on the plate suits nobody who is waiting: bin it and start again.
        bool someoneWaits = false;
        // With nobody seated, or all main orders served, this stays false and the plate is kept
        // for whoever comes next.
        for (CustomerController* w : m_seated) someoneWaits = someoneWaits || !w->mainOrderIsFulfilled;
        SceneObject* bin = m_bin.get();
        if (someoneWaits && bin && !onPlate.empty() && PlateController::canDeliverOrder) {
            return dragTo(Kind::PlateToBin, plate->transform().position(), bin->transform().position());
        }
        return false;
    }

    const auto& recipe = c->productIngredientsIDs;
    // orderTarget has made sure the plate is the beginning of the recipe, so its size is also the
    // index of the next ingredient: with {3} on the plate and recipe {3, 7, 2}, n is 1 and the
    // next id is 7.
    const size_t n = onPlate.size();
    if (n == recipe.size()) {
        if (!PlateController::canDeliverOrder || MainGameController::deliveryQueueItems <= 0) return false;
        return handTo(Kind::Plate, plate->transform().position(), *c, kPlateReach);
    }

    SceneObject* grillObj = m_grill.get();
    auto* grill = grillObj ? grillObj->getComponent<GrillController>() : nullptr;
    ProductMover* onGrill = pieceOnGrill();
    const bool grillFree = grill && grill->isEmpty && !onGrill;
    // Uses grillObj without a test, so call it only when grillFree is true, which implies that the
    // grill exists.
    auto toGrill = [&](IngredientsController* d) {
        return dragTo(Kind::Piece, d->transform().position(), grillObj->transform().position());
    };

    const int next = recipe[n];
    IngredientsController* d = dispenser(next);
    if (!d) return false;
    if (d->needsProcess) {
        // A cooked piece goes to the plate only when it is the next ingredient. One started early
        // stays on the grill until the pieces before it are down.
        if (onGrill && onGrill->isProcessed && !onGrill->isOverburned && onGrill->factoryID == next &&
            !MainGameController::deliveryQueueIsFull) {
            return dragTo(Kind::Piece, onGrill->transform().position(), plate->transform().position());
        }
        if (grillFree && d->canCreate) return toGrill(d);
        return false; // cooking: the other stations get the time
    }
    // The grill is the slow station: start the recipe's next raw piece before the ready ones.
    if (grillFree)
        for (size_t i = n + 1; i < recipe.size(); ++i)
            if (IngredientsController* raw = dispenser(recipe[i]); raw && raw->needsProcess) {
                // Looks no further than the first raw piece ahead, since a later one would occupy
                // the grill when that piece is due. For recipe {1, 4, 6} with 4 raw and an empty
                // plate, 4 goes on the grill before 1 is laid down.
                if (raw->canCreate) return toGrill(raw);
                break;
            }
    // Returning false leaves the pointer idle, and the next frame plans again from the level's
    // state.
    if (!d->canCreate || MainGameController::deliveryQueueIsFull) return false;
    return dragTo(Kind::Piece, d->transform().position(), plate->transform().position());
}

} // namespace ct
