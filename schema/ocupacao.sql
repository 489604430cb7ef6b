-- Who writes a quarter now, so that its rows are replaced by one writer at a
-- time (a collection, a save or a copy of parameters): one row per quarter
-- taken. MODO says what keeps the row: TRANSACAO, the lock its holder's open
-- transaction keeps on it (a row nobody keeps locked is free); PRAZO, the web
-- server's lease, renewed while its holder works and free once RENOVADA is
-- older than the stated expiry. FICHA is the run's own token.
CREATE TABLE QUODREL_OCUPACAO (
    TRIMESTRE  INTEGER NOT NULL,
    ANO        INTEGER NOT NULL,
    OPERACAO   VARCHAR(20) NOT NULL,
    USUARIO    VARCHAR(63),
    ESTACAO    VARCHAR(255),
    DESDE      TIMESTAMP NOT NULL,
    RENOVADA   TIMESTAMP NOT NULL,
    MODO       VARCHAR(10) NOT NULL,
    FICHA      VARCHAR(32) NOT NULL,
    CONSTRAINT PK_QUODREL_OCUPACAO PRIMARY KEY (TRIMESTRE, ANO)
);

-- Raised by the module's own statements: the quarter is another writer's;
-- what a change read for its record changed before the change arrived.
CREATE EXCEPTION QUODREL_OCUPADO 'O trimestre está sendo gravado por outro usuário';
CREATE EXCEPTION QUODREL_MUDOU 'O que a gravação substitui mudou enquanto ela era preparada';
