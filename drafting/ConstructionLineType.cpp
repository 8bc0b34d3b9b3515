/*
 * Turns a current construction line type into dotted after telling the user, and shows the change
 * on the palette; other line types are left alone.
 */
#include "drafting/ConstructionLineType.h"

#include "engine/EngineScreen.h"
#include "core/Settings.h"
#include "model/DrawingModel.h"
#include "platform/base/UserServices.h"

void SwitchConstructionToDotted()
{
    if (Settings().CurrentLineType != LineConstruction) return;
    Services().MessageBox("線種が作図線になっているので点線に変更します。", MsgButtons::Ok, MsgIcon::None,
                          Settings().MessageCaption);
    Settings().CurrentLineType = LineDotted;
    Screen().ShowCurrentLineType();
}
