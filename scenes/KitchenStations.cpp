#include "scenes/KitchenStations.h"
#include "scenes/SceneParts.h"

#include "kitchen/GrillController.h"
#include "kitchen/IngredientsController.h"
#include "kitchen/PlateController.h"
#include "kitchen/ProductMover.h"
#include "kitchen/TrashBinController.h"
#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"

#include <array>

namespace ct {

namespace {

using parts::ensure;
using parts::station;

struct PieceLook {
    const char* name;
    Color raw, cooked, burned;
};

// In dispenser-id order: the template of dispenser N is entry N - 1.
const std::array<PieceLook, 6> kPieces{{
    {"BottomBun", Color::rgb(0xd69a45), Color::rgb(0xd69a45), Color::rgb(0x2a211c)},
    {"Patty", Color::rgb(0xe58c8c), Color::rgb(0x7b4a2c), Color::rgb(0x1e1a18)},
    {"Cheese", Color::rgb(0xf4cf2f), Color::rgb(0xf4cf2f), Color::rgb(0x2a211c)},
    {"Lettuce", Color::rgb(0x5bb83a), Color::rgb(0x5bb83a), Color::rgb(0x2a211c)},
    {"Tomato", Color::rgb(0xd9352b), Color::rgb(0xd9352b), Color::rgb(0x2a211c)},
    {"TopBun", Color::rgb(0xeab25a), Color::rgb(0xeab25a), Color::rgb(0x2a211c)},
}};

// Pieces are flat discs facing the camera. A dispenser scales its piece to (0.17, 0.01, 0.135),
// so the look and the collider are sized in that frame: about 1.36 wide and 0.4 high on screen.
constexpr Vec3 kPieceShape{8, 1, 3};
// The template's own scale, kept by copies that no dispenser rescales (a customer's recipe icons).
constexpr Vec3 kIconScale{0.07f, 0.01f, 0.055f};

std::vector<std::string> pieceTemplateNames() {
    std::vector<std::string> names;
    for (const PieceLook& p : kPieces) names.emplace_back(p.name);
    return names;
}

Material pieceMaterial(std::string name, Color c) {
    Material m;
    m.name = std::move(name);
    m.color = c;
    return m;
}

// The bin's two looks: a grey body under a closed lid, or under the dark opening.
TexturePtr binTexture(bool open) {
    constexpr int kSize = 16;
    std::vector<uint8_t> px(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            bool top = y >= kSize - 4; // rows run bottom to top
            uint8_t v = top ? (open ? 24 : 150) : 110;
            uint8_t* p = &px[static_cast<size_t>((y * kSize + x) * 4)];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    return std::make_shared<Texture>(kSize, kSize, std::move(px), open ? "TrashBin-open" : "TrashBin-closed");
}

void ensureCollider(SceneObject& obj) {
    if (!obj.getComponent<Collider>()) obj.addComponent<BoxCollider>();
}

} // namespace

void registerStationTemplates(Scene& scene) {
    for (const PieceLook& look : kPieces) {
        scene.addTemplate(look.name, [look](SceneObject& root) {
            root.transform().localScale = kIconScale;
            auto& mover = root.addComponent<ProductMover>();
            mover.beforeAfterMat = {pieceMaterial(std::string(look.name) + "-raw", look.raw),
                                    pieceMaterial(std::string(look.name) + "-cooked", look.cooked),
                                    pieceMaterial(std::string(look.name) + "-burned", look.burned)};
            mover.money3dText = kMoneyTextTemplate;
            root.addComponent<BoxCollider>().size = kPieceShape;
            SceneObject& shape = root.scene().createObject(std::string(look.name) + "-look", &root);
            shape.transform().localScale = kPieceShape;
            shape.addComponent<MeshRenderer>(MeshKind::Cylinder, mover.beforeAfterMat[0]);
        });
    }
}

void installKitchenStations(SceneObject& kitchenRoot) {
    Scene& scene = kitchenRoot.scene();
    const auto templates = pieceTemplateNames();
    // Tags first: the plate and the bin look each other up by tag when they are created.
    std::vector<SceneObject*> dispensers;
    for (size_t id = 1; id <= templates.size(); ++id) {
        dispensers.push_back(station(kitchenRoot, "Dispenser-" + std::to_string(id)));
        if (dispensers.back()) dispensers.back()->setTag("ingredient");
    }
    SceneObject* binObject = station(kitchenRoot, "TrashBin");
    SceneObject* plateObject = station(kitchenRoot, "ServerPlate");
    SceneObject* grillObject = station(kitchenRoot, "Grill");
    if (binObject) binObject->setTag("trashbin");
    if (plateObject) plateObject->setTag("serverPlate");
    if (grillObject) grillObject->setTag("grill");

    for (int id = 1; id <= static_cast<int>(dispensers.size()); ++id) {
        SceneObject* obj = dispensers[static_cast<size_t>(id - 1)];
        if (!obj) continue;
        ensureCollider(*obj);
        ensure<AudioSource>(*obj);
        auto& dispenser = ensure<IngredientsController>(*obj);
        dispenser.ingredientsArray = templates;
        dispenser.factoryID = id;
        dispenser.needsProcess = id == kRawIngredientId;
        dispenser.itemPick = builtinClip("pickup");
    }

    if (SceneObject* obj = binObject) {
        ensure<MeshRenderer>(*obj);
        ensure<AudioSource>(*obj);
        auto& bin = ensure<TrashBinController>(*obj);
        bin.deleteSfx = builtinClip("trash");
        bin.state = {binTexture(false), binTexture(true)};
        bin.updateDoorState(false);
    }
    if (SceneObject* obj = plateObject) {
        ensureCollider(*obj);
        ensure<MeshRenderer>(*obj);
        ensure<AudioSource>(*obj);
        auto& plate = ensure<PlateController>(*obj);
        plate.trashSfx = builtinClip("trash");
        plate.money3dText = kMoneyTextTemplate;
    }
    if (grillObject && !grillObject->getComponent<GrillController>())
        scene.log().error("Kitchen station \"Grill\" has no GrillController: raw pieces cannot cook");
}

} // namespace ct
