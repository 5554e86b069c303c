// Builds the precompiled standard headers every library, test and fuzz program reuses.
