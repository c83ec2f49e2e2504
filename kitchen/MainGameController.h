#pragma once
#include "platform/audio/Audio.h"
#include "platform/core/ClassStatics.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/render/Render.h"

#include <optional>
#include <string>
#include <vector>

namespace ct {

class WaiterLevelLink;

// The one controller of a kitchen level, on the object tagged "GameController". Sets the level up
// from the settings store when created, paces customers into free seats, runs the clock, the
// money and goal texts, the win check and the tutorial hand. Owns the kitchen's class-wide state,
// which outlives the scene: each kitchen level's set-up resets what it owns.
class MainGameController final : public Component {
public:
    // --- class-wide kitchen state ---
    static inline std::string gameMode;
    static inline int gameTime = 0;
    static inline int requiredBalance = 0;
    static inline bool canUseCandy = false;
    static inline int globalTrashLoss = 15; // never reset by a level's set-up
    static inline int totalMoneyMade = 0;   // written only through addMoney (and the level's set-up)
    static inline bool gameIsFinished = false;
    // The serving plate: pieces on it and their ids in the order they landed (dispenser ids).
    // Written only through PlateController's queue functions.
    static inline int deliveryQueueItems = 0;
    static inline std::vector<int> deliveryQueueItemsContent;
    static inline int maxSlotState = 0; // 6 from the first set-up on
    static inline bool deliveryQueueIsFull = false;
    static void resetStatics();
    // The one change of the level's money: payments in, candy purchases and trash losses out.
    // Stops at the int limits.
    static void addMoney(int amount);

    // --- scene-set ---
    int freeplayGoalBallance = 10000;
    std::vector<std::string> customers; // customer template names
    std::vector<Vec3> seatPositions;
    std::vector<Weak<SceneObject>> additionalItems; // in shop order: item i shows "shopItem-<i+1>"
    Weak<SceneObject> endGamePlane;
    Weak<SceneObject> endGameStatus;         // carries a MeshRenderer
    std::vector<TexturePtr> endGameTextures; // 0 won, 1 time out
    Weak<SceneObject> nextButton;
    // The end panel's words: a title, then lines for the money against the goal, the time and the
    // coins won (text meshes); and the row whose shown buttons are spread evenly.
    Weak<SceneObject> endGameTitle;
    std::vector<Weak<SceneObject>> endGameLines;
    Weak<SceneObject> endGameButtons;
    Weak<SceneObject> moneyText, missionText, timeText; // carry a TextMesh
    AudioClipPtr timeEndSfx, winSfx, loseSfx;
    Weak<SceneObject> tutorialpanel;
    Weak<SceneObject> hand; // carries an Animation with clips "1".."5"
    // Set by the builder of a waiter level's kitchen half before the object is created: customers
    // then count toward the level's quota, level 1 always orders the first product, nobody asks
    // for a side item, patience never sends anyone away, and the level plays in free play.
    bool insideWaiterLevel = false;
    // Free play in the stand-alone kitchen starts gently: one customer at a time, one more seat
    // opening as orders are served (after 1, 3 and 6) and every rampSeconds of play.
    bool gentleStart = false;
    float rampSeconds = 60;

    // --- code-set ---
    int availableTime = 0;
    std::vector<bool> availableSeatForCustomers; // true = free; sized from seatPositions at set-up
    std::string remainingTime;
    int seconds = 0;
    int minutes = 0;
    float delay = 0.2f;
    bool canCreateNewCustomer = false;
    int counter = 0;
    std::vector<int> freeSeatIndex;
    // What happened in this kitchen level, for the end panel and run summaries: orders settled
    // (paid) and customers who left unpaid, wronged (out of patience or given the wrong side
    // item). Written by the customers.
    int ordersServed = 0;
    int customersLost = 0;

    void Init();
    // Rebuilds freeSeatIndex; -1 when a seat is free, 0 when none is.
    int monitorAvailableSeats();
    void createCustomer(int seatIndex);
    Routine reactiveCustomerCreation();
    void manageClock();
    void manageGuiTexts();
    Routine checkGameWinState();
    void saveCareerProgress();
    // Shows the end panel for a win or a time-out: picture, words, and the buttons laid out.
    void showEndPanel(bool won);
    // Career time-out: sends every customer away and plays the verdict; runs once per level.
    Routine processGameFinish();
    void playSfx(const AudioClipPtr& clip);
    void playNormalSfx(const AudioClipPtr& clip);
    // Starts one tutorial step (a waitinggg routine); called by the stations and the waiter level.
    void tutorial();
    Routine waitinggg();
    // Hides the tutorial panel.
    void onclick();

    // Customers per kitchen visit for waiter level `level` ("selected").
    static int customerQuota(int level);
    // "{0:00} : {1:00}" of r seconds, minutes and seconds truncated toward zero.
    static std::string formatClock(int r);
    // The waiter level this kitchen runs inside, if any.
    WaiterLevelLink* waiterLevel() const;
    // How many customers may be in the kitchen at once now (the number of seats, unless the gentle
    // start holds it lower).
    int customersAllowed() const;

protected:
    void onCreated() override;
    void onStarted() override;
    void onUpdate() override;

private:
    Routine allowFirstCustomer();
    // A career level without a goal or a time is not played: back to the career map.
    void refuseCareerLevel();
    static inline ClassStatics s_statics{&resetStatics};
    bool m_finishStarted = false;
    bool m_clockRunOut = false; // the career clock has reached 00 : 00
    std::optional<int> m_clockShown; // the seconds remainingTime was last made for
};

} // namespace ct
