// Placeholder translation unit of the Qt platform layer; filled by the platform services.
