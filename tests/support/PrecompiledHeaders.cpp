// The translation unit that the shared precompiled test headers are made from.
