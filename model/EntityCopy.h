#pragma once
// Copying one element's body so that the copy owns its texts: the copy runs of the transform
// commands, copies from another page and the page manager's page copy all go through it.
#include "model/DrawingModel.h"

// Writes body into destination, except that every text field of the source slot's kind gets a
// new string-table entry holding the source slot's text: AddString(GetString(the index stored in
// the source slot's field)). A field whose text is empty (-1 included) becomes -1; a full string
// table gives -1 with a beep (AddString). Kinds without texts are written unchanged. Returns
// destination. source must be a slot of the model.
EntityBody& CopyEntityRecord(DrawingModel& model, EntitySlot source, EntityBody& destination, const EntityBody& body);
