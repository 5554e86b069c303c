// Builds the precompiled GoogleTest and GoogleMock headers every test program reuses.
