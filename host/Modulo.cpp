// The module library. Its exported entry points live beside this file.
