#pragma once
#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/render/Render.h"

#include <string>
#include <string_view>
#include <vector>

namespace ct {

class MainGameController;

// One customer: spawned at the left of the counter by the MainGameController, which writes
// `mySeat` and `destination` right after the spawn. Picks a product, walks to its seat, waits
// (patience runs down while seated), checks delivered plates and leaves to x >= 10, where it
// frees its seat and destroys itself.
class CustomerController final : public Component {
public:
    // --- template-set ---
    float customerPatience = 30;
    // Added to customerPatience once the order is known, in the stand-alone kitchen's free play:
    // seconds per ingredient of the recipe and for a side item, so a long order gets the time it
    // takes.
    float patiencePerIngredient = 0;
    float patienceForSideItem = 0;
    Weak<SceneObject> positionDummy;
    bool showProductIngredientHelpers = true;
    AudioClipPtr orderIsOkSfx, orderIsNotOkSfx, receivedSomethingGoodSfx;
    std::vector<Material> customerMoods;           // normal, impatient, served, wronged
    std::vector<std::string> availableProducts;    // product templates, each with a ProductManager
    std::vector<std::string> availableIngredients; // piece templates, id k at k-1
    std::vector<Weak<SceneObject>> helperIngredientDummies;
    std::vector<std::string> availableSideReqs; // side-item templates, id k at k-1
    Weak<SceneObject> patienceBarFG, patienceBarBG;
    Weak<SceneObject> requestBubble;
    std::string money3dText; // floating "+ $N" template shown on payment
    float speed = 3;
    // Chance that a stand-alone kitchen customer also asks for a side item.
    float sideRequestChance = 0.3f;

    // --- code-set ---
    int customerNeeds = 0;
    int moodIndex = 0;
    int mySeat = 0;
    Vec3 destination;
    bool isCloseEnoughToDelivery = false;
    bool isCloseEnoughToCandy = false;
    bool isCloseEnoughToSideRequest = false;
    std::string customerName;
    int productIngredients = 0;
    std::vector<int> productIngredientsIDs;
    float currentCustomerPatience = 0;
    bool isOnSeat = false;
    int customerSideReq = -1;
    bool sideRequestIsFulfilled = false;
    bool mainOrderIsFulfilled = false;
    bool isOnlyAskingForDrink = false;
    bool patienceBarSliderFlag = false;
    float creationTime = 0;
    bool isLeaving = false;
    Vec3 startingPosition;
    Weak<SceneObject> productImage;
    std::vector<Weak<SceneObject>> helperIngredients;
    Weak<SceneObject> sideReq;
    float timeVariance = 0;
    Weak<SceneObject> deliveryPlate;
    Weak<SceneObject> gameController;
    Weak<SceneObject> deliveryCandy, deliverySideRequest;
    float distanceToDelivery = 0, frameDistanceToDelivery = 0;
    float distanceToCandy = 0;
    float distanceToSideRequest = 0, frameDistanceToSideRequest = 0;
    // The price of the product asked for, kept for the payment on settling.
    int productPrice = 0;

    void Init();
    Routine goToSeat();
    // Checks a delivered plate (dispenser ids, bottom first) against the recipe; reads it during
    // the call only. A customer already leaving takes no plate.
    void receiveOrder(const std::vector<int>& order);
    void receiveCandy();
    // `id` is the side item's 1-based id.
    void receiveSideRequest(int id);
    // Bar and bubble shrink, then the walk off to x >= 10; a second call while leaving does nothing.
    Routine leave();
    void orderIsCorrect();
    void OrderIsIncorrect();
    void settle();
    void fillCustomerPatience();
    void updateCustomerMood();
    void checkDistanceToDelivery();
    void checkDistanceToCandy();
    void checkDistanceToSideRequest();
    Routine waiting();
    Routine animate(Weak<SceneObject> go, float in, float out);
    void playSfx(const AudioClipPtr& clip);

    // What settling pays into MainGameController::totalMoneyMade.
    int payment() const;
    MainGameController* controller() const;

protected:
    void onCreated() override;
    void onUpdate() override;
    void onLateUpdate() override;

private:
    void tint(Color c);
    // The carried thing of that tag, looked up again once the kept one is gone.
    SceneObject* carried(Weak<SceneObject>& cache, std::string_view tag);
    // Writes the distance from the customer (and from its bubble, if asked) to `item` and tints
    // the customer; true when one of them is below `reach`.
    bool measure(const SceneObject& item, float reach, float& body, float* bubble);
    void updatePatienceBar();
    bool insideWaiterLevel() const;
    bool m_returnPending = false; // `waiting` runs: the object must outlive it
};

} // namespace ct
