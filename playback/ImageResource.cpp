/*
 * Supplies the MFC runtime class data behind type checks on pictures.
 */
#include "playback/ImageResource.h"

IMPLEMENT_DYNAMIC(ImageResource, DocumentObject)
