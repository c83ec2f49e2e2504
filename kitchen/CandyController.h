#pragma once
// The candy jar (tag "candy"): a press on it with candies in stock gives one candy that follows the
// pointer; a customer that accepts it has its patience refilled and the stock goes down by one.
// When the stock is empty the buy button (tag "buyMoreCandy") is shown, from the frame after;
// a press on it turns 5 x candyPrice of the level's earnings into five more candies.
// In a level without candy the jar deactivates its own object before its first frame.
#include "platform/audio/Audio.h"
#include "platform/core/ClassStatics.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <string>

namespace ct {

class CandyController final : public Component {
public:
    // A candy is being carried: customers measure their distance to it. Reset when a jar is created.
    static inline bool canDeliverCandy = false;
    // Candies left; set back to 5 when a jar is created, that is at the start of every kitchen level.
    static inline int availableCandy = 5;
    static void resetStatics() {
        canDeliverCandy = false;
        availableCandy = 5;
    }
    // Earnings needed for a purchase, whatever the price.
    static constexpr int kPurchaseThreshold = 100;
    static constexpr int kCandiesPerPurchase = 5;

    int candyPrice = 20;
    std::string candyGO;                  // the candy template
    Weak<SceneObject> ingameCandyIcon;    // with a renderer; half-transparent while the stock is empty
    Weak<SceneObject> availableCandyText; // with a text mesh: "x" and the stock
    Weak<SceneObject> buyMoreCandyBtn;    // shown only while the stock is empty
    std::string moneyText;                // floating money text template, shown on a purchase
    float delayTime = 0.25f;              // cool-down after each candy, scaled seconds
    bool canCreate = true;
    bool canBuyCandy = false; // the stock was empty at the end of the last frame
    AudioClipPtr itemPick, checkout;

    void managePlayerDrag();
    void updateAvailableCandies();
    void createCandy();
    void playSfx(const AudioClipPtr& clip);

protected:
    void onCreated() override;
    void onStarted() override;
    void onUpdate() override;

private:
    void buyCandy();
    static inline ClassStatics s_statics{&resetStatics};
};

} // namespace ct
