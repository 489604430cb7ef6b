-- The change history: who changed a goal, an observation, an expectation, a
-- parameter, or ran a collection, when, and what was there before. Values
-- are kept as text: numbers as their shortest round-trip form, dates ISO.
CREATE SEQUENCE GEN_QUODREL_HISTORICO;

CREATE TABLE QUODREL_HISTORICO (
    ID              BIGINT NOT NULL,
    MOMENTO         TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
    USUARIO         VARCHAR(63),
    ESTACAO         VARCHAR(255),
    ACAO            VARCHAR(20) NOT NULL,
    TRIMESTRE       INTEGER,
    ANO             INTEGER,
    CHAVE           VARCHAR(100),
    COLUNA          VARCHAR(63),
    VALOR_ANTERIOR  BLOB SUB_TYPE TEXT,
    VALOR_NOVO      BLOB SUB_TYPE TEXT,
    CONSTRAINT PK_QUODREL_HISTORICO PRIMARY KEY (ID)
);

CREATE INDEX IX_QUODREL_HISTORICO_TRIMESTRE ON QUODREL_HISTORICO (ANO, TRIMESTRE);
