#pragma once

// Points the render pipeline (client/render) at this engine's message hub, settings and
// focus value. Once per process, before the first render starts; later calls do nothing.
namespace RenderHostLink {
void Install();
}
