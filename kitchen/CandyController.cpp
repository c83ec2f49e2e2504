#include "kitchen/CandyController.h"

#include "kitchen/CandyMover.h"
#include "kitchen/IngredientsController.h"
#include "kitchen/KitchenDrag.h"
#include "kitchen/MainGameController.h"
#include "kitchen/TextMeshController.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "shell/Money.h"

namespace ct {

namespace {
constexpr Vec3 kSpawnOffset{0, 0, -1};
constexpr Vec3 kCandyScale{1.3f, 1.3f, 0.001f};
constexpr Vec3 kMoneyTextOffset{3, 0, 0};
} // namespace

void CandyController::onCreated() {
    canDeliverCandy = false;
    canCreate = true;
    canBuyCandy = false;
    availableCandy = 5;
}

void CandyController::onStarted() {
    // Read here rather than at creation: the level controller sets the permission up when it is
    // created, which may come after the jar in the same build.
    if (!MainGameController::canUseCandy) object().setActive(false);
}

void CandyController::onUpdate() {
    managePlayerDrag();
    updateAvailableCandies();
    if (SceneObject* icon = ingameCandyIcon.get())
        if (auto* r = icon->getComponentInChildren<MeshRenderer>(true))
            r->material.color.a = availableCandy >= 1 ? 1.0f : 0.5f;
    canBuyCandy = availableCandy < 1;
}

void CandyController::managePlayerDrag() {
    auto start = KitchenDrag::dragStartPoint(Input::of(scene()));
    if (!start) return;
    auto hit = physics::pickFromMainCamera(scene(), start->screen);
    if (!hit || !hit->object) return;
    // Only the tag counts here, not the object name.
    if (hit->object->compareTag("candy") && !IngredientsController::itemIsInHand && availableCandy >= 1) createCandy();
    // The button stays on screen for one frame after a purchase; the empty-stock test keeps a
    // finger that moves over it then from buying a second time.
    if (hit->object->compareTag("buyMoreCandy") && availableCandy < 1 &&
        MainGameController::totalMoneyMade >= kPurchaseThreshold)
        buyCandy();
}

void CandyController::buyCandy() {
    const int cost = saturatingMul(kCandiesPerPurchase, candyPrice);
    log().info("Bought 5 candy!");
    availableCandy = saturatingAdd(availableCandy, kCandiesPerPurchase);
    MainGameController::addMoney(saturatingMul(-kCandiesPerPurchase, candyPrice));
    playSfx(checkout);
    if (moneyText.empty()) return;
    TextMeshController::show(scene(), moneyText, transform().position() + kMoneyTextOffset, object(),
                             "-$" + std::to_string(cost));
}

void CandyController::updateAvailableCandies() {
    if (SceneObject* t = availableCandyText.get())
        if (auto* mesh = t->getComponent<TextMesh>()) mesh->text = "x" + std::to_string(availableCandy);
    if (SceneObject* b = buyMoreCandyBtn.get()) b->setActive(canBuyCandy);
}

void CandyController::createCandy() {
    if (!canCreate || MainGameController::gameIsFinished) return;
    SceneObject* candy = scene().spawn(candyGO, transform().position() + kSpawnOffset, Quat::euler(180, 180, 0));
    if (!candy) {
        log().errorf("Candy jar \"{}\": candy template \"{}\" does not exist", name(), candyGO);
        return;
    }
    candy->setName("DeliveryCandy");
    candy->setTag("deliveryCandy");
    canDeliverCandy = true;
    if (auto* collider = candy->getComponent<Collider>()) collider->setEnabled(false);
    candy->transform().localScale = kCandyScale;
    if (auto* mover = candy->getComponent<CandyMover>()) mover->tapWatch.begin(scene(), &object());
    KitchenDrag::handOut(*this, canCreate, delayTime, itemPick);
}

void CandyController::playSfx(const AudioClipPtr& clip) { KitchenDrag::playSfx(object(), clip); }

} // namespace ct
