/*
 * Adds the interface's component classes to the registry the caller passes in, one Register call
 * per class, and keeps no state of its own.
 */
#include "engine/ui/UiTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenLayer.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine {

// A new interface component needs its header included above and a line here; GameTypes.cpp then
// picks it up through its one call to this function.
void RegisterUiTypes(TypeRegistry& types) {
    types.Register<RectTransform>();
    types.Register<Canvas>();
    types.Register<CanvasGroup>();
    types.Register<RectMask2D>();
    types.Register<Image>();
    types.Register<RawImage>();
    types.Register<Text>();
    types.Register<Button>();
    types.Register<InputField>();
    types.Register<Dropdown>();
    types.Register<ScrollRect>();
    types.Register<ScreenLayer>();
}

}  // namespace engine
