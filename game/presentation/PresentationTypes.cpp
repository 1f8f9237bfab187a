/*
 * Enters sixteen component classes into the engine's type registry, one Register call each. The
 * function keeps no state and does no lookups, so what is registered depends only on the lines in
 * its body.
 */
#include "game/presentation/PresentationTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/presentation/AdManager.h"
#include "game/presentation/RewardedAdButton.h"
#include "game/presentation/AnalyticsManager.h"
#include "game/presentation/AnimationCalls.h"
#include "game/presentation/CheckInternetStatus.h"
#include "game/presentation/BackgroundScroller.h"
#include "game/presentation/CameraShake.h"
#include "game/presentation/FPSDisplay.h"
#include "game/presentation/LevelEnvironment.h"
#include "game/presentation/LookAtCamera.h"
#include "game/presentation/MusicPlayer.h"
#include "game/presentation/ParticleManager.h"
#include "game/presentation/RateusManager.h"
#include "game/presentation/SlowMotionManager.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/UIManager.h"

// A new presentation component needs its header included above and its own line here. Only the
// class is passed, as a template argument, so nothing in this function states a name: whatever
// name the registry uses has to come from the class itself.
void RegisterPresentationTypes(engine::TypeRegistry& types) {
    types.Register<UIManager>();
    types.Register<SoundManager>();
    types.Register<AnimationCalls>();
    types.Register<ParticleManager>();
    types.Register<SlowMotionManager>();
    types.Register<BackgroundScroller>();
    types.Register<FPSDisplay>();
    types.Register<LookAtCamera>();
    types.Register<AdManager>();
    types.Register<RewardedAdButton>();
    types.Register<RateusManager>();
    types.Register<MusicPlayer>();
    types.Register<CameraShake>();
    types.Register<LevelEnvironment>();
    types.Register<AnalyticsManager>();
    types.Register<CheckInternetStatus>();
}
