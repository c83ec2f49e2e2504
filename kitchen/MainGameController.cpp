/*
 * Runs a kitchen level from set-up to end panel. Init clears the class-wide state and reads the
 * mode and goal from the settings; after that each frame refreshes the plate flag, moves the
 * clock, checks for a win or a time-out and may seat one customer. canCreateNewCustomer paces the
 * arrivals: createCustomer lowers it and a delayed routine raises it again. gameIsFinished is the
 * common stop: once it is set, the clock, the win check and new customers halt here, and the
 * dispensers refuse to make pieces.
 */
#include "kitchen/MainGameController.h"

#include "kitchen/CustomerController.h"
#include "kitchen/PlateController.h"
#include "kitchen/WaiterLevelLink.h"
#include "platform/anim/Animation.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneList.h"
#include "platform/store/SettingsStore.h"
#include "shell/GameKeys.h"
#include "shell/Money.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace ct {

namespace {
constexpr Vec3 kCustomerEntry{-5.0f, 0.8f, 0.2f};
constexpr const char* kCareerMap = "LevelSelection-tavo";

// A missing object or one without a TextMesh is skipped, so a scene may leave out any of the
// texts.
void setText(const Weak<SceneObject>& obj, const std::string& text) {
    if (SceneObject* o = obj.get())
        if (auto* t = o->getComponent<TextMesh>()) t->text = text;
}

void setShown(const Weak<SceneObject>& obj, bool on) {
    if (SceneObject* o = obj.get()) o->setActive(on);
}
} // namespace

void MainGameController::resetStatics() {
    gameMode.clear();
    gameTime = 0;
    requiredBalance = 0;
    canUseCandy = false;
    globalTrashLoss = 15;
    totalMoneyMade = 0;
    gameIsFinished = false;
    PlateController::resetDeliveryQueue();
    maxSlotState = 0;
}

void MainGameController::addMoney(int amount) { totalMoneyMade = saturatingAdd(totalMoneyMade, amount); }

// Levels 3 to 5 give 3 customers, and 6 and above give 4. Zero or a negative level counts as level
// 1.
int MainGameController::customerQuota(int level) {
    if (level <= 1) return 1;
    if (level == 2) return 2;
    if (level <= 5) return 3;
    return 4;
}

std::string MainGameController::formatClock(int r) {
    // C++ division truncates toward zero, as the clock wants; each part shows at least two
    // digits after its sign, so -5 s gives 00 : -05.
    auto part = [](int v) { return fmt::format("{}{:02}", v < 0 ? "-" : "", v < 0 ? -v : v); };
    // 125 gives 02 : 05. For -65 both parts carry the sign, -01 : -05, since the remainder takes
    // the sign of r.
    return part(r / 60) + " : " + part(r % 60);
}

WaiterLevelLink* MainGameController::waiterLevel() const { return scene().findObjectOfType<WaiterLevelLink>(); }

void MainGameController::onCreated() { Init(); }

void MainGameController::onStarted() { startRoutine(allowFirstCustomer()); }

void MainGameController::Init() {
    scene().mutableTime().targetFrameRate = 50;

    PlateController::resetDeliveryQueue();
    maxSlotState = 6;
    totalMoneyMade = 0;
    gameIsFinished = false;

    setShown(nextButton, false);

    seconds = 0;
    minutes = 0;
    delay = 0.2f;
    // Holds customers back until allowFirstCustomer raises it.
    canCreateNewCustomer = false;

    // Has one entry per seat position, so a single seat index is valid in both lists.
    availableSeatForCustomers.assign(seatPositions.size(), true);

    GameKeys& keys = GameKeys::of(scene());
    for (size_t i = 0; i < additionalItems.size(); ++i)
        setShown(additionalItems[i], keys.getInt(fmt::format("shopItem-{}", i + 1)) == 1);

    gameMode = keys.gameMode();
    // A waiter level needs every one of its orders: a career goal must not end its kitchen.
    if (insideWaiterLevel) gameMode = "FREEPLAY";

    if (gameMode == "FREEPLAY") {
        gameTime = 0;
        requiredBalance = freeplayGoalBallance;
        canUseCandy = true;
    } else if (gameMode == "CAREER") {
        requiredBalance = keys.getInt("careerGoalBallance");
        availableTime = keys.getInt("careerAvailableTime");
        canUseCandy = keys.getInt("canUseCandy") == 1;
        if (requiredBalance <= 0 || availableTime <= 0) refuseCareerLevel();
    }
}

void MainGameController::refuseCareerLevel() {
    // Neither won nor lost: the kitchen stands still until the map is loaded.
    log().errorf("Career level {} has no goal or no time (goal {}, time {}): back to the career map",
                 GameKeys::of(scene()).getInt("careerLevelID"), requiredBalance, availableTime);
    // Makes onUpdate skip the clock, the win check and new customers while the map is still to be
    // loaded.
    gameIsFinished = true;
    SceneList::of(scene()).load(kCareerMap);
}

Routine MainGameController::allowFirstCustomer() {
    co_await waitSeconds(0.1);
    canCreateNewCustomer = true;
}

void MainGameController::onUpdate() {
    // Runs even after the level has finished. Dispensers read the resulting flag rather than
    // counting the pieces on the plate themselves.
    PlateController::updateDeliveryQueueIsFull();

    if (!gameIsFinished) {
        // The clock goes first because the win check reads the gameTime and m_clockRunOut it sets.
        manageClock();
        manageGuiTexts();
        startRoutine(checkGameWinState());
    }

    // monitorAvailableSeats must run before the count on the next line, as it refills
    // freeSeatIndex. With 4 seats and 3 of them free, one is taken, so a limit of 2 lets another
    // customer in.
    if (canCreateNewCustomer && !gameIsFinished && monitorAvailableSeats() != 0 &&
        static_cast<int>(availableSeatForCustomers.size() - freeSeatIndex.size()) < customersAllowed()) {
        int p = random().range(0, static_cast<int>(freeSeatIndex.size()));
        createCustomer(freeSeatIndex[static_cast<size_t>(p)]);
    }
}

int MainGameController::customersAllowed() const {
    const int seats = static_cast<int>(availableSeatForCustomers.size());
    if (!gentleStart || insideWaiterLevel || gameMode != "FREEPLAY") return seats;
    // No orders served gives 1 customer, one gives 2, three give 3 and six give 4.
    int allowed = 1 + (ordersServed >= 1) + (ordersServed >= 3) + (ordersServed >= 6);
    // The larger of the two ramps wins; they are not added. At 60 seconds a step, 120 seconds of
    // play allow 3 customers even with nothing served. A rampSeconds of zero or less turns the
    // time ramp off and keeps the division valid.
    if (rampSeconds > 0) allowed = std::max(allowed, 1 + clampToInt(time().timeSinceLevelLoad / rampSeconds));
    return std::min(seats, allowed);
}

int MainGameController::monitorAvailableSeats() {
    freeSeatIndex.clear();
    for (size_t i = 0; i < availableSeatForCustomers.size(); ++i)
        if (availableSeatForCustomers[i]) freeSeatIndex.push_back(static_cast<int>(i));
    // The result is a yes or no, not a count: callers compare it with 0 and take the number from
    // freeSeatIndex.
    return freeSeatIndex.empty() ? 0 : -1;
}

void MainGameController::createCustomer(int seatIndex) {
    // Lowered before anything can return early, so a level without customer templates tries again
    // after the delay and not on each frame.
    canCreateNewCustomer = false;
    startRoutine(reactiveCustomerCreation());
    if (customers.empty()) return;
    const std::string& tmpl = customers[static_cast<size_t>(random().range(0, static_cast<int>(customers.size())))];
    availableSeatForCustomers[static_cast<size_t>(seatIndex)] = false;
    SceneObject* copy = scene().spawn(tmpl, kCustomerEntry, Quat::euler(0, 180, 0));
    // The stand-alone kitchen teaches from its first customer (a waiter level starts its own
    // tutorial when it shows the kitchen).
    if (counter == 1 && !insideWaiterLevel) tutorial();
    if (!copy) return;
    if (auto* c = copy->getComponent<CustomerController>()) {
        c->mySeat = seatIndex;
        c->destination = seatPositions[static_cast<size_t>(seatIndex)];
    }
}

Routine MainGameController::reactiveCustomerCreation() {
    counter += 1;
    log().info(std::to_string(counter));
    // With a quota of 3, counter values 1 and 2 raise the flag again after this wait; at 3 it
    // stays down, so no fourth customer follows.
    co_await waitSeconds(delay);
    // Outside a waiter level customers keep coming; inside, the level's orders are the quota.
    if (!insideWaiterLevel || counter < customerQuota(GameKeys::of(scene()).getInt("selected")))
        canCreateNewCustomer = true;
}

void MainGameController::manageClock() {
    double t = time().timeSinceLevelLoad;
    int r = 0;
    if (gameMode == "FREEPLAY") {
        // Free play counts up from the level's load, while career mode below counts down from
        // availableTime.
        gameTime = clampToInt(t);
        r = clampToInt(std::ceil(t));
    } else if (gameMode == "CAREER") {
        // Inside a waiter level the career clock waits for the kitchen to be shown; the
        // stand-alone kitchen has no such gate and runs from the scene's load.
        if (WaiterLevelLink* w = waiterLevel(); w && !w->scn_check) return;
        // The two roundings differ on purpose of the last second. With 90 seconds allowed and 89.6
        // gone, 0.4 is left: gameTime is 0, which rules out a win, while r is 1, so the clock
        // still shows 00 : 01 and the level has not ended yet.
        double left = availableTime - t;
        gameTime = clampToInt(left);
        r = clampToInt(std::ceil(left));
        m_clockRunOut = r <= 0;
    } else {
        return;
    }
    minutes = r / 60;
    seconds = r % 60;
    // The clock shows whole seconds: its text is made again only when they change.
    if (!m_clockShown || *m_clockShown != r || remainingTime.empty()) {
        remainingTime = formatClock(r);
        m_clockShown = r;
    }
    setText(timeText, remainingTime);
}

void MainGameController::manageGuiTexts() {
    setText(moneyText, "$" + std::to_string(totalMoneyMade));
    setText(missionText, "$" + std::to_string(requiredBalance));
}

Routine MainGameController::checkGameWinState() {
    // Needs at least one whole second on the clock as well as the money; reaching the goal later
    // than that does not win the level.
    if (gameMode == "CAREER" && gameTime >= 1 && totalMoneyMade >= requiredBalance) {
        saveCareerProgress();
        GameKeys& keys = GameKeys::of(scene());
        SettingsStore::of(scene()).setInt("PlayerMoney",
                                          saturatingAdd(keys.getInt("PlayerMoney"), keys.getInt("careerPrize")));
        log().info("Wow, You beat the level! :)");
        // Stops onUpdate from starting this check again, so the prize is added to PlayerMoney
        // once.
        gameIsFinished = true;
        playNormalSfx(winSfx);
        SettingsStore::of(scene()).setFloat(fmt::format("Level-{}", keys.getInt("careerLevelID")),
                                            static_cast<float>(time().timeSinceLevelLoad));
        showEndPanel(true);
    } else if (gameMode == "CAREER" && gameTime <= 0) {
        // In the last second the level can no longer be won; once the clock reaches 00 : 00 it
        // ends, once.
        if (m_clockRunOut && !m_finishStarted) {
            // This check is started on each frame of play, so the flag keeps the ending from being
            // started twice.
            m_finishStarted = true;
            startRoutine(processGameFinish());
        }
    } else if (gameMode == "FREEPLAY" && totalMoneyMade >= requiredBalance) {
        log().info("Wow, You beat the goal in freeplay mode. But You can continue... :)");
        playNormalSfx(winSfx);
    }
    co_return;
}

Routine MainGameController::processGameFinish() {
    // The kitchen stops at once: no clock below zero, no new customers, dispensers idle.
    gameIsFinished = true;
    // Written here because manageClock no longer runs once gameIsFinished is set, and the last
    // text it made may not be zero.
    remainingTime = formatClock(0);
    m_clockShown = 0;
    setText(timeText, remainingTime);
    showEndPanel(false);

    playSfx(timeEndSfx);
    co_await waitSeconds(1.5);
    log().info("game is finished");
    // Each leave routine is started on its own customer, not on this controller.
    for (SceneObject* o : scene().findAllWithTag("customer"))
        if (auto* c = o->getComponent<CustomerController>()) c->startRoutine(c->leave());
    if (totalMoneyMade < requiredBalance) {
        log().info("better luck next time :((((");
        playSfx(loseSfx);
    } else {
        log().info("We beat the mission :))))");
        playSfx(winSfx);
    }
}

void MainGameController::showEndPanel(bool won) {
    setShown(tutorialpanel, false); // nothing more to learn in this level
    setShown(endGamePlane, true);
    // Must come before the layout at the end, which counts the buttons that are active.
    setShown(nextButton, won);
    // Index into endGameTextures; if the list is too short for it, the old picture stays.
    const size_t picture = won ? 0 : 1;
    if (SceneObject* s = endGameStatus.get())
        if (auto* r = s->getComponent<MeshRenderer>(); r && endGameTextures.size() > picture)
            r->material.mainTexture = endGameTextures[picture];

    // Rounded up like the clock, so a win after 41.2 seconds reads 00 : 42. A time-out reports the
    // whole allowance.
    const int used = won ? clampToInt(std::ceil(time().timeSinceLevelLoad)) : availableTime;
    const int coins = won ? GameKeys::of(scene()).getInt("careerPrize") : 0;
    setText(endGameTitle, won ? "Level complete!" : "Time's up!");
    const std::string lines[] = {
        fmt::format("Money: ${} of ${}", totalMoneyMade, requiredBalance),
        fmt::format("Time: {} of {}", formatClock(std::min(used, availableTime)), formatClock(availableTime)),
        fmt::format("Coins won: {}", coins),
    };
    // Stops at the shorter list: with two text meshes the coins line is dropped, and spare meshes
    // keep their text.
    for (size_t i = 0; i < endGameLines.size() && i < std::size(lines); ++i) setText(endGameLines[i], lines[i]);

    // The shown buttons, spread evenly about the row's centre.
    constexpr float kSpacing = 2.2f;
    if (SceneObject* row = endGameButtons.get()) {
        std::vector<Transform*> shownButtons;
        for (Transform* b : row->transform().children())
            if (b->object().activeSelf()) shownButtons.push_back(b);
        // Three buttons give a middle of 1 and x positions -2.2, 0 and 2.2; two give 0.5 and
        // positions -1.1 and 1.1. Hidden buttons take no place in the row.
        const float mid = (static_cast<float>(shownButtons.size()) - 1) / 2;
        for (size_t i = 0; i < shownButtons.size(); ++i)
            shownButtons[i]->localPosition.x = (static_cast<float>(i) - mid) * kSpacing;
    }
}

void MainGameController::saveCareerProgress() {
    GameKeys& keys = GameKeys::of(scene());
    int advance = keys.getInt("userLevelAdvance");
    // Progress rises by one at most per win. At advance 3, winning level 4 stores 4; winning level
    // 4 again, or an earlier level, changes nothing.
    if (advance < keys.getInt("careerLevelID")) SettingsStore::of(scene()).setInt("userLevelAdvance", advance + 1);
}

void MainGameController::playSfx(const AudioClipPtr& clip) {
    // A one-shot does not wait for the source to be silent, unlike playNormalSfx, so the time-end
    // and verdict sounds are started even while another clip plays.
    if (auto* a = object().getComponent<AudioSource>(); a && clip) a->playOneShot(clip);
}

void MainGameController::playNormalSfx(const AudioClipPtr& clip) {
    if (auto* source = object().getComponent<AudioSource>()) source->playIfSilent(clip);
}

void MainGameController::tutorial() { startRoutine(waitinggg()); }

Routine MainGameController::waitinggg() {
    co_await waitSeconds(0.5);
    if (gameIsFinished) co_return; // the end panel is up: no lesson over it, and none used up
    // The next lesson's number, kept in the settings so it carries over between levels. Values
    // outside 1 to 5 show nothing.
    int s = GameKeys::of(scene()).getInt("t_mode");
    if (s >= 1 && s <= 5) {
        setShown(tutorialpanel, true);
        if (SceneObject* h = hand.get())
            if (auto* anim = h->getComponent<Animation>()) anim->play(std::to_string(s));
        // Stored as soon as the lesson is shown, not when the panel is clicked away. After lesson
        // 5 it becomes 6, which ends the series.
        SettingsStore::of(scene()).setInt("t_mode", s + 1);
    }
}

void MainGameController::onclick() { setShown(tutorialpanel, false); }

} // namespace ct
