#pragma once
// One rank row of the leaderboard: "#" + rank, a name and a flag; on the player's own row, the
// gift icon shown when the climb crossed an open gift.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class PlayerRankInfo : public engine::Component {
    COMPONENT(PlayerRankInfo)
public:
    int Rank = 0;
    engine::Ref<engine::Text> playerRank;
    engine::Ref<engine::Text> playerNameText;
    engine::Ref<engine::Image> flagImage;
    engine::Ref<engine::GameObject> GiftIcon;

    // An empty flag keeps the row's picture.
    void SetPlayerRankAndName(int rank, const std::string& name, const std::string& flag = "");
    void UpdateRank(int updateBy);

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    void ShowRank();
};
