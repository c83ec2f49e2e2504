/*
 * Runs one customer from spawn to removal. onCreated rolls the order, builds its pictures in the
 * bubble and starts the walk to the seat; once seated, onUpdate spends patience and sets the mood,
 * while onLateUpdate measures how near the carried items are. Deliveries arrive through the
 * receive methods: a complete order goes to settle, a wrong side item to OrderIsIncorrect, and
 * both finish in leave. The routines and callbacks share isLeaving, which leave raises on its
 * first step to stop the patience clock, the seat walk and a second payment.
 */
#include "kitchen/CustomerController.h"

#include "kitchen/CandyController.h"
#include "kitchen/KitchenDrag.h"
#include "kitchen/MainGameController.h"
#include "kitchen/PlateController.h"
#include "kitchen/ProductManager.h"
#include "kitchen/SideRequestMover.h"
#include "kitchen/SideRequestsController.h"
#include "kitchen/TextMeshController.h"
#include "kitchen/WaiterLevelLink.h"
#include "platform/core/Scene.h"
#include "shell/GameKeys.h"
#include "shell/Money.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace ct {

namespace {
constexpr Color kCloseTint{0.5f, 0.5f, 0.5f, 1};
constexpr Color kFarTint{1, 1, 1, 1};
constexpr int kProductChoices = 9;
constexpr int kShopBonus[] = {20, 30, 50}; // paid per bought "shopItem-1".."-3"

void setShown(const Weak<SceneObject>& obj, bool on) {
    if (SceneObject* o = obj.get()) o->setActive(on);
}

// Switches off only the drawing and leaves the object active, unlike setShown.
void setRendererOn(const Weak<SceneObject>& obj, bool on) {
    if (SceneObject* o = obj.get()) {
        std::vector<MeshRenderer*> rs;
        o->getComponentsInChildren(rs, true);
        for (auto* r : rs) r->setEnabled(on);
    }
}

Vec3 positionOf(const Weak<SceneObject>& obj, Vec3 fallback) {
    SceneObject* o = obj.get();
    return o ? o->transform().position() : fallback;
}

// A picture in the bubble must not act: every component that is not drawing is switched off.
void makePicture(SceneObject& root) {
    for (const auto& c : root.components())
        if (!dynamic_cast<MeshRenderer*>(c.get()) && !dynamic_cast<TextMesh*>(c.get())) c->setEnabled(false);
    for (Transform* ch : root.transform().children()) makePicture(ch->object());
}

// a + (b - a) * smoothstep(u), exactly b once u reaches 1.
float ease(float a, float b, float u) {
    // Half way gives the midpoint, but u = 0.25 gives only 0.156 of the way. The exact end matters
    // to animate, which compares the scale it wrote with its target: a rounding error just below
    // would end it before the shrink.
    u = clamp01(u);
    return u >= 1 ? b : a + (b - a) * (3 * u * u - 2 * u * u * u);
}
} // namespace

// Null when there is no tagged object or it has no such component; callers check for it and then
// skip the counters and the seat.
MainGameController* CustomerController::controller() const {
    SceneObject* g = gameController.get();
    return g ? g->getComponent<MainGameController>() : nullptr;
}

bool CustomerController::insideWaiterLevel() const {
    MainGameController* c = controller();
    return c && c->insideWaiterLevel;
}

void CustomerController::onCreated() {
    setShown(requestBubble, false);
    setShown(patienceBarFG, false);
    setShown(patienceBarBG, false);

    isCloseEnoughToDelivery = isCloseEnoughToCandy = isCloseEnoughToSideRequest = false;
    sideRequestIsFulfilled = mainOrderIsFulfilled = isOnlyAskingForDrink = isOnSeat = isLeaving = false;
    moodIndex = 0;
    customerSideReq = -1;
    currentCustomerPatience = customerPatience;
    creationTime = static_cast<float>(time().time);

    // Both walks bob around this height, so it is taken before goToSeat starts to move the
    // customer.
    startingPosition = transform().position();

    // Must precede the side-item roll and Init, which both ask the controller whether this is a
    // waiter level. Without a controller the customer counts as stand-alone.
    gameController = scene().findWithTag("GameController");
    deliveryPlate = scene().findWithTag("serverPlate");

    // Stand-alone kitchen customers sometimes want a side item too; a waiter level's orders
    // are main products only.
    if (!insideWaiterLevel() && !availableSideReqs.empty() && random().value() < sideRequestChance)
        customerSideReq = random().range(0, static_cast<int>(availableSideReqs.size()));

    Init();
    startRoutine(goToSeat());
}

// Needs customerSideReq already rolled, because the side picture and the extra patience depend on
// it. Settles the product first, then its pictures, the recipe the plate is checked against, and
// the patience.
void CustomerController::Init() {
    customerName = fmt::format("Customer_{}", random().range(100, 10000));
    object().setName(customerName);

    GameKeys& keys = GameKeys::of(scene());
    const int level = keys.getInt("selected");
    int choices = std::min<int>(kProductChoices, static_cast<int>(availableProducts.size()));
    if (insideWaiterLevel() && level == 1) {
        customerNeeds = 0;
    } else if (MainGameController::gameMode == "CAREER" && !insideWaiterLevel() &&
               keys.getInt("availableProducts") > 0) {
        // A career level serves only its own products: "careerProduct_0".. hold their indices.
        int n = keys.getInt("availableProducts");
        customerNeeds = keys.getInt(fmt::format("careerProduct_{}", random().range(0, n)));
        // A stored index outside the list moves to the nearest end: with 9 choices, 12 becomes 8
        // and -1 becomes 0. The inner max keeps the upper bound at 0 for an empty list, since
        // std::clamp needs its bounds in order.
        customerNeeds = std::clamp(customerNeeds, 0, std::max(0, choices - 1));
    } else {
        customerNeeds = random().range(0, choices);
    }

    SceneObject* bubble = requestBubble.get();
    Vec3 dummy = positionOf(positionDummy, transform().position());

    SceneObject* product = nullptr;
    if (customerNeeds < static_cast<int>(availableProducts.size()))
        product = scene().spawn(availableProducts[static_cast<size_t>(customerNeeds)], dummy, Quat::euler(90, 180, 0));
    if (product) {
        product->setName("customerNeeds");
        product->transform().localScale = {0.18f, 0.1f, 0.13f};
        if (bubble) product->transform().setParent(&bubble->transform());
        makePicture(*product);
        productImage = product;
    }

    if (customerSideReq != -1) {
        SceneObject* side = scene().spawn(availableSideReqs[static_cast<size_t>(customerSideReq)],
                                          dummy + Vec3{0, -0.65f, 0}, Quat::euler(0, 180, 0));
        if (side) {
            // Makes room for two pictures: the side item sits 0.65 below the dummy and the product
            // moves 0.4 up, which leaves them 1.05 apart.
            if (product) product->transform().setPosition(product->transform().position() + Vec3{0, 0.4f, 0});
            side->transform().localScale = {0.7f, 0.7f, 0.001f};
            if (bubble) side->transform().setParent(&bubble->transform());
            // The bubble shows the item as it is served (a filled cup, not the empty one).
            if (auto* item = side->getComponent<SideRequestMover>(); item && item->beforeAfterMat.size() > 1)
                item->setMaterial(item->beforeAfterMat[1]);
            makePicture(*side);
            sideReq = side;
        }
    }
    if (isOnlyAskingForDrink) {
        if (SceneObject* side = sideReq.get()) side->transform().setPosition(dummy);
        setShown(productImage, false);
    }

    const ProductManager* recipe = product ? product->getComponent<ProductManager>() : nullptr;
    productIngredients = recipe ? recipe->totalIngredients : 0;
    productPrice = recipe ? recipe->price : 0;
    // The length comes from totalIngredients, not from the id list. Ids the recipe does not supply
    // stay 0 and get no icon below: a total of 3 with ids {4, 2} gives {4, 2, 0}.
    productIngredientsIDs.assign(static_cast<size_t>(productIngredients), 0);
    for (int i = 0; recipe && i < productIngredients && i < static_cast<int>(recipe->ingredientsIDs.size()); ++i)
        productIngredientsIDs[static_cast<size_t>(i)] = recipe->ingredientsIDs[static_cast<size_t>(i)];

    helperIngredients.clear();
    for (int i = 0; i < productIngredients; ++i) {
        int id = productIngredientsIDs[static_cast<size_t>(i)];
        if (id < 1 || id > static_cast<int>(availableIngredients.size())) continue;
        // An ingredient beyond the last helper dummy, or one whose dummy is gone, is placed at the
        // product's position.
        Vec3 at = i < static_cast<int>(helperIngredientDummies.size())
                      ? positionOf(helperIngredientDummies[static_cast<size_t>(i)], dummy)
                      : dummy;
        SceneObject* icon =
            scene().spawn(availableIngredients[static_cast<size_t>(id - 1)], at, Quat::euler(90, 180, 0));
        if (!icon) continue;
        icon->setTag("ingIcon");
        icon->setName(fmt::format("helperIngredient #{}", i));
        makePicture(*icon);
        if (bubble) icon->transform().setParent(&bubble->transform());
        // With helpers off the icons still exist and are kept in the list; they are just not
        // drawn.
        if (!showProductIngredientHelpers) setRendererOn(icon, false);
        helperIngredients.emplace_back(icon);
    }

    // Free play in the stand-alone kitchen gives the time an order takes; a career level keeps the
    // template's patience its clocks and prizes are tuned to, and a waiter level's customers never
    // leave for lack of it.
    if (!insideWaiterLevel() && MainGameController::gameMode == "FREEPLAY") {
        // Raises the maximum itself, because the bar, the half-way mood and the candy refill are
        // all measured against it. With 30 to start, 5 per ingredient, 4 ingredients and 10 for a
        // side item, the customer waits 30 + 20 + 10 = 60 seconds. The current value was copied in
        // onCreated before this, so it is set again.
        customerPatience += patiencePerIngredient * static_cast<float>(productIngredients);
        if (customerSideReq != -1) customerPatience += patienceForSideItem;
        currentCustomerPatience = customerPatience;
    }
}

Routine CustomerController::goToSeat() {
    // A random phase for the bobbing, so that customers walking in together do not bounce in step.
    timeVariance = random().value();
    while (true) {
        // Sent away before reaching the seat: the leave walk alone moves the customer now, and
        // the bubble it has shrunk stays hidden.
        if (isLeaving) co_return;
        Vec3 p = transform().position();
        p.x += time().deltaTime * speed;
        // Swings between 0.375 and 0.125 below the starting height.
        p.y = startingPosition.y - 0.25f + 0.125f * std::sin(10.0f * (static_cast<float>(time().time) + timeVariance));
        transform().setPosition(p);
        // The customer stops at the first position on or past the seat, so it may stand up to one
        // frame's step beyond destination.x.
        if (p.x >= destination.x) break;
        co_await nextFrame();
    }
    isOnSeat = true;
    // Opens onUpdate: patience starts to run down here, not during the walk.
    patienceBarSliderFlag = true;
    setShown(requestBubble, true);
    setShown(patienceBarFG, true);
    setShown(patienceBarBG, true);
}

void CustomerController::onUpdate() {
    if (!patienceBarSliderFlag) return;
    // Once the kitchen level has finished, seated customers stay as they are.
    if (!isLeaving && !MainGameController::gameIsFinished) {
        // Stops at 0, so the tests and the payment do not see negative patience.
        currentCustomerPatience = std::max(0.0f, currentCustomerPatience - time().deltaTime);
        updatePatienceBar();
        // Out of patience: in the stand-alone kitchen the customer walks out wronged; a waiter
        // level needs every order, so there it waits on, impatient.
        if (currentCustomerPatience <= 0 && !insideWaiterLevel()) {
            log().info(customerName + " ran out of patience.");
            if (MainGameController* c = controller()) ++c->customersLost;
            moodIndex = 3;
            playSfx(orderIsNotOkSfx);
            startRoutine(leave());
        }
    }
    updateCustomerMood();
}

// Shrinks the bar towards its left end. Scaling works from the centre, so a bar one unit wide is
// also moved left by half of what it lost: 15 of 30 seconds gives scale 0.5 and x = -0.25, which
// keeps the left edge at -0.5.
void CustomerController::updatePatienceBar() {
    SceneObject* fg = patienceBarFG.get();
    if (!fg) return;
    float f = customerPatience > 0 ? clamp01(currentCustomerPatience / customerPatience) : 0.0f;
    fg->transform().localScale.x = f;
    fg->transform().localPosition.x = -(1.0f - f) * 0.5f;
}

void CustomerController::updateCustomerMood() {
    // Impatient from exactly half downwards, 15 of 30 for example. A leaving customer keeps the
    // mood it was given on the way out.
    if (!isLeaving) moodIndex = currentCustomerPatience <= 0.5f * customerPatience ? 1 : 0;
    if (moodIndex < 0 || moodIndex >= static_cast<int>(customerMoods.size())) return;
    // Replaces the whole material, colour included, and so clears the tint of the frame before.
    // The tint therefore has to come later in the frame, in onLateUpdate.
    if (auto* r = object().getComponent<MeshRenderer>()) r->material = customerMoods[static_cast<size_t>(moodIndex)];
}

// The three gates are shared by all customers. When one closes, the closeness flag keeps its last
// measured value, and the release depends on that: CandyMover clears canDeliverCandy and then
// still picks its customer by isCloseEnoughToCandy.
void CustomerController::onLateUpdate() {
    if (PlateController::canDeliverOrder) checkDistanceToDelivery();
    if (CandyController::canDeliverCandy) checkDistanceToCandy();
    if (SideRequestsController::canDeliverSideRequest && customerSideReq != -1) checkDistanceToSideRequest();
    // Settles orders that include a side item, whichever part came first; orders without one
    // settle in orderIsCorrect.
    if (sideRequestIsFulfilled && mainOrderIsFulfilled && !isLeaving) settle();
}

void CustomerController::tint(Color c) {
    if (auto* r = object().getComponent<MeshRenderer>()) r->material.color = c;
}

SceneObject* CustomerController::carried(Weak<SceneObject>& cache, std::string_view tag) {
    if (!cache.get()) cache = scene().findWithTag(tag);
    return cache.get();
}

// Either distance is enough: with reach 1, a plate 1.4 from the body but 0.8 from the bubble is
// close. A distance equal to the reach is not. If several kinds of item are measured in one frame,
// the last one decides the tint.
bool CustomerController::measure(const SceneObject& item, float reach, float& body, float* bubble) {
    Vec3 at = item.transform().position();
    body = Vec3::distance(transform().position(), at);
    bool close = body < reach;
    if (bubble) {
        *bubble = Vec3::distance(positionOf(requestBubble, transform().position()), at);
        close = close || *bubble < reach;
    }
    tint(close ? kCloseTint : kFarTint);
    return close;
}

void CustomerController::checkDistanceToDelivery() {
    if (SceneObject* plate = carried(deliveryPlate, "serverPlate"))
        isCloseEnoughToDelivery = measure(*plate, 1.0f, distanceToDelivery, &frameDistanceToDelivery);
}

void CustomerController::checkDistanceToCandy() {
    // A null bubble pointer means that only the distance to the body counts for a candy.
    if (SceneObject* candy = carried(deliveryCandy, "deliveryCandy"))
        isCloseEnoughToCandy = measure(*candy, 2.0f, distanceToCandy, nullptr);
}

void CustomerController::checkDistanceToSideRequest() {
    if (SceneObject* item = carried(deliverySideRequest, "deliverySideRequest"))
        isCloseEnoughToSideRequest = measure(*item, 2.0f, distanceToSideRequest, &frameDistanceToSideRequest);
}

void CustomerController::receiveOrder(const std::vector<int>& order) {
    // A customer on its way out takes no plate: a served one would be counted and paid twice.
    if (isLeaving) return;
    // Length and sequence must both match: for the recipe {1, 4, 2}, the plates {1, 4} and {1, 2,
    // 4} are refused. A refused plate changes nothing here; the customer goes on waiting and is
    // not counted as lost.
    if (order.size() != productIngredientsIDs.size()) return;
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] != productIngredientsIDs[i]) return;
    orderIsCorrect();
}

void CustomerController::orderIsCorrect() {
    log().info("Order is correct.");
    if (WaiterLevelLink* w = scene().findObjectOfType<WaiterLevelLink>()) {
        w->check_counter += 1;
        log().info(std::to_string(w->check_counter));
        int level = GameKeys::of(scene()).getInt("selected");
        // Equality, not "at least", so that the return is started by the plate that fills the
        // quota and not again by a later one.
        if (level >= 1 && w->check_counter == MainGameController::customerQuota(level)) {
            // Raised before settle below can start leave, which reads it before destroying the
            // customer.
            m_returnPending = true;
            startRoutine(waiting());
        }
    }
    // Without a side item the order is complete now. Otherwise the delivered product is hidden in
    // the bubble and onLateUpdate waits for the other part.
    if (customerSideReq == -1) {
        settle();
        return;
    }
    log().info("coldrnk");
    setRendererOn(productImage, false);
    for (const auto& icon : helperIngredients) setRendererOn(icon, false);
    mainOrderIsFulfilled = true;
    playSfx(receivedSomethingGoodSfx);
}

Routine CustomerController::waiting() {
    co_await waitSeconds(1.0);
    m_returnPending = false;
    // Looked up again, since the link found before the pause may be gone by now.
    if (WaiterLevelLink* w = scene().findObjectOfType<WaiterLevelLink>()) w->SceneOne_T();
}

int CustomerController::payment() const {
    // Whole seconds of patience left are paid on top of the price. A price of 12 with 17.8 seconds
    // left and shop items 1 and 3 bought pays 12 + 17 + 20 + 50 = 99.
    int pay = saturatingAdd(productPrice, std::max(0, clampToInt(std::floor(currentCustomerPatience))));
    for (int i = 0; i < 3; ++i)
        if (GameKeys::of(scene()).getInt(fmt::format("shopItem-{}", i + 1)) == 1)
            pay = saturatingAdd(pay, kShopBonus[i]);
    return pay;
}

// The money is added through a static call and so is paid even without a controller; the served
// count needs one.
void CustomerController::settle() {
    moodIndex = 2;
    playSfx(orderIsOkSfx);
    int pay = payment();
    MainGameController::addMoney(pay);
    if (MainGameController* c = controller()) ++c->ordersServed;
    if (!money3dText.empty()) {
        SceneObject* g = gameController.get();
        TextMeshController::show(scene(), money3dText, transform().position() + Vec3{0, 1.2f, -0.8f}, g ? *g : object(),
                                 fmt::format("+ ${}", pay));
    }
    startRoutine(leave());
}

void CustomerController::OrderIsIncorrect() {
    log().info("Order is not correct.");
    // A customer already leaving has been counted as served or lost, so it is not counted again.
    if (MainGameController* c = controller(); c && !isLeaving) ++c->customersLost;
    moodIndex = 3;
    playSfx(orderIsNotOkSfx);
    startRoutine(leave());
}

void CustomerController::receiveCandy() {
    log().info(customerName + " received a candy!");
    playSfx(receivedSomethingGoodSfx);
    fillCustomerPatience();
}

// Refills to the maximum and does not add to it. The bar is set here as well, because onUpdate
// redraws it only for a seated customer that is staying, in an unfinished level.
void CustomerController::fillCustomerPatience() {
    currentCustomerPatience = customerPatience;
    if (SceneObject* fg = patienceBarFG.get()) {
        fg->transform().localScale.x = 1;
        fg->transform().localPosition.x = 0;
    }
}

void CustomerController::receiveSideRequest(int id) {
    log().info(fmt::format("{} received a side-request, ID: {} - Original request ID was: {}", customerName, id - 1,
                           customerSideReq));
    // The id counts from 1 and customerSideReq from 0, so request 2 is met by id 3. With no
    // request (-1) a 1-based id cannot match, and the unwanted item sends the customer away.
    if (id == customerSideReq + 1) {
        setRendererOn(sideReq, false);
        playSfx(receivedSomethingGoodSfx);
        sideRequestIsFulfilled = true;
    } else {
        OrderIsIncorrect();
    }
}

Routine CustomerController::leave() {
    if (isLeaving) co_return;
    isLeaving = true;
    // The bar goes first, the bubble 0.3 seconds later and the walk 0.4 after that, so the
    // customer stands for 0.7 seconds in total.
    startRoutine(animate(patienceBarBG, 0.7f, 0.8f));
    co_await waitSeconds(0.3);
    startRoutine(animate(requestBubble, 0.75f, 0.95f));
    co_await waitSeconds(0.4);
    // A pending return can keep the loop running past x = 10. By then a new customer may hold the
    // seat, so it is released only once.
    bool seatFreed = false;
    while (true) {
        Vec3 p = transform().position();
        p.x += time().deltaTime * speed;
        p.y = startingPosition.y - 0.25f + 0.125f * std::sin(10.0f * static_cast<float>(time().time));
        transform().setPosition(p);
        if (p.x >= 10.0f) {
            if (!seatFreed) {
                seatFreed = true;
                if (MainGameController* c = controller())
                    if (mySeat >= 0 && mySeat < static_cast<int>(c->availableSeatForCustomers.size()))
                        c->availableSeatForCustomers[static_cast<size_t>(mySeat)] = true;
            }
            // The return to the dining room is a routine of this customer: it walks on, off
            // the counter, until the return has been made, or the destroy would drop it.
            if (!m_returnPending) break;
        }
        co_await nextFrame();
    }
    scene().destroy(object());
}

// Stretches the width from `in` to `out` in about 0.1 seconds, then shrinks it to 0.01 in about
// 0.5 and deactivates the object. The handle is taken by value so that the routine owns it across
// its waits, and it is checked again after each one because the object may have been destroyed.
Routine CustomerController::animate(Weak<SceneObject> go, float in, float out) {
    if (!go.get()) co_return;
    for (float u = 0; u <= 1;) {
        u += 10 * time().deltaTime;
        if (SceneObject* o = go.get()) o->transform().localScale.x = ease(in, out, u);
        co_await nextFrame();
    }
    SceneObject* o = go.get();
    // The growth ends exactly on `out`, so a smaller width means that something else has rescaled
    // the object; it is then left alone.
    if (!o || o->transform().localScale.x < out) co_return;
    for (float v = 0; v <= 1;) {
        v += 2 * time().deltaTime;
        if (SceneObject* g = go.get()) {
            g->transform().localScale.x = ease(out, 0.01f, v);
            // The last step yields exactly 0.01, so this test is sure to be met at the end of the
            // shrink.
            if (g->transform().localScale.x <= 0.01f) g->setActive(false);
        }
        co_await nextFrame();
    }
}

void CustomerController::playSfx(const AudioClipPtr& clip) { KitchenDrag::playSfx(object(), clip); }

} // namespace ct
