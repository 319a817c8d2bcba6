// The painters of the ui's widgets (images, raw images, texts, scrolling titles, particles,
// sliders, input fields, dropdowns), each drawing one component into the brush's draw list.
#pragma once

namespace render {

class PainterRegistry;

// Adds every widget painter, once, to a renderer's registry.
void AddWidgetPainters(PainterRegistry& registry);

}  // namespace render
