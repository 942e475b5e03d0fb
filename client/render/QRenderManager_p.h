#ifndef QRENDERMANAGER_P_H
#define QRENDERMANAGER_P_H

#include "FastRender.h"

// What the render manager's source files share.
namespace RenderManagerPrivate {

const tagFRRectF kWholeImage = {0.0f, 1.0f, 0.0f, 1.0f};
const float kAngleEpsilon = 0.0001f;

} // namespace RenderManagerPrivate

#endif // QRENDERMANAGER_P_H
