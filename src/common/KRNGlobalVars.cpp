#include "KRNGlobalVars.h"

std::unique_ptr<TKMessagePresenter> gMPObject;

void KRNGlobalVars_Initialize()
{
    // Nothing to create: gMPObject is empty until a host stores a presenter,
    // and the utility component other programs keep here is not part of this one.
}

void KRNGlobalVars_Finalize() noexcept
{
    // reset() empties the reference before destroying the presenter.
    gMPObject.reset();
}
